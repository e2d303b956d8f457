#include "base/Box.h"

bool cBox::Disjoint(const cBox& a, const cBox& b)
{
    // Strict comparisons: equal faces touch, and any comparison with a NaN is false.
    return a.min.x > b.max.x || a.max.x < b.min.x ||
           a.min.y > b.max.y || a.max.y < b.min.y ||
           a.min.z > b.max.z || a.max.z < b.min.z;
}
