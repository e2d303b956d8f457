// The stacking of the labels on show over bugs, in the plane that faces the camera: each label, taken
// lowest first, is raised above every label already placed that it would cover, until it covers none
// of them. A label with nothing in its way keeps its own place.
//
// The walk of a label over the placed ones is repeated until it is raised no more; where nothing placed
// is high enough to raise it further, or the label before it had the same box (a crowd on one spot),
// the walks it would repeat are left out, with the same raises.
#pragma once

#include "base/Vector3.h"

#include <vector>

class cText;

namespace label_stack
{

// Room left between two stacked labels, in the labels' units.
constexpr float LabelGap = 2.0f;

// A label's box in the camera's plane (x to the right, y up, in world units) with the glyphs' box
// as its own origin puts it, and the raise it gets.
struct sLabelBox
{
    cText* text = nullptr;
    cVector3 origin; // the label's own origin, without a raise
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float raise = 0.0f;
};

// Whether a, at its raise, covers b at its own, with the gap between them.
inline bool Covers(const sLabelBox& a, const sLabelBox& b)
{
    return a.left < b.right && b.left < a.right && a.bottom + a.raise < b.top + b.raise + LabelGap &&
           b.bottom + b.raise < a.top + a.raise + LabelGap;
}

// Sorts the labels lowest first and gives each its raise.
void Stack(std::vector<sLabelBox>* labels);

} // namespace label_stack
