// The key search and point insertion shared by the piecewise-linear curves (cCharacteristic and
// cColorGradient). A curve's points are records with a float key, kept in ascending key order with
// distinct keys, so one interval-halving search finds both where a key is and where it belongs.
#pragma once

#include "base/Array.h"

#include <cmath>

// -1 without points; the index of the point whose key equals key; otherwise the index of the first
// point with a greater key (the point count when key lies above them all).
template <typename Point>
int FindCurveKey(const cArray<Point>& points, float key)
{
    if (points.GetCount() == 0)
        return -1;
    int lo = 0;
    int hi = points.GetCount() - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        if (points[mid].key < key)
            lo = mid + 1;
        else if (points[mid].key > key)
            hi = mid - 1;
        else
            return mid;
    }
    return lo;
}

// Replaces the point of the same key, or inserts the new one where its key keeps the order. A key
// that is not a number has no place in that order and is ignored.
template <typename Point>
void SetCurvePoint(cArray<Point>& points, const Point& point)
{
    if (std::isnan(point.key))
        return;
    const int i = FindCurveKey(points, point.key);
    if (i >= 0 && i < points.GetCount() && points[i].key == point.key)
        points[i] = point;
    else
        points.Insert(i < 0 ? points.GetCount() : i, point);
}

// Where key falls among the points: the index of the point at or after it and, when it lies between
// two points, the blend factor between point index - 1 and point index. Keys at or outside the ends
// give the end point itself with inside false.
struct cCurveSpan
{
    int index;
    float t;
    bool inside;
};

template <typename Point>
cCurveSpan FindCurveSpan(const cArray<Point>& points, float key)
{
    const int count = points.GetCount();
    const int i = FindCurveKey(points, key);
    if (i >= count)
        return {count - 1, 0.0f, false};
    if (i <= 0)
        return {0, 0.0f, false};
    const float t = (key - points[i - 1].key) / (points[i].key - points[i - 1].key);
    return {i, t, true};
}
