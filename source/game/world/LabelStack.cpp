// The stacking of the labels over bugs: each label against the labels placed before it.
#include "game/world/LabelStack.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace label_stack
{
namespace
{

// The height a label must rise to for its bottom to clear one placed at that raised top with the gap.
float Needed(float topWithGap, const sLabelBox& label)
{
    return topWithGap - label.bottom;
}

float TopWithGap(const sLabelBox& placed)
{
    return placed.top + placed.raise + LabelGap;
}

// One walk of the label over the placed labels from `from` to `to`: it is raised above each one it
// covers, to the height that one needs. True when it was raised.
bool RaiseOnce(sLabelBox& label, const std::vector<sLabelBox>& labels, std::size_t from, std::size_t to)
{
    bool moved = false;
    for (std::size_t j = from; j < to; ++j)
    {
        const sLabelBox& below = labels[j];
        if (!Covers(label, below))
            continue;
        // The raise only grows, so the walks end even where rounding leaves two edges touching.
        const float needed = Needed(TopWithGap(below), label);
        if (needed <= label.raise)
            continue;
        label.raise = needed;
        moved = true;
    }
    return moved;
}

bool SameBox(const sLabelBox& a, const sLabelBox& b)
{
    const float boxA[] = {a.left, a.right, a.bottom, a.top};
    const float boxB[] = {b.left, b.right, b.bottom, b.top};
    return std::memcmp(boxA, boxB, sizeof boxA) == 0;
}

} // namespace

void Stack(std::vector<sLabelBox>* labels)
{
    std::sort(labels->begin(), labels->end(),
              [](const sLabelBox& a, const sLabelBox& b) { return a.bottom < b.bottom; });
    // The highest raised top (with the gap) of the labels placed so far: a walk can raise a label no
    // higher than that top needs, so a label already there is not walked again.
    float highest = -std::numeric_limits<float>::infinity();
    // The raise of the last label after its first walk, and whether that walk raised it: a label with
    // the same box walks the labels before that one just as it did, so it starts from there (a crowd
    // on one spot then stacks in one walk each).
    float firstWalkRaise = 0.0f;
    bool firstWalkMoved = false;
    for (std::size_t i = 0; i < labels->size(); ++i)
    {
        sLabelBox& label = (*labels)[i];
        bool moved = false;
        if (i > 0 && SameBox(label, (*labels)[i - 1]))
        {
            label.raise = firstWalkRaise;
            moved = RaiseOnce(label, *labels, i - 1, i) || firstWalkMoved;
        }
        else
            moved = RaiseOnce(label, *labels, 0, i);
        firstWalkRaise = label.raise;
        firstWalkMoved = moved;
        while (moved && Needed(highest, label) > label.raise)
            moved = RaiseOnce(label, *labels, 0, i);
        const float top = TopWithGap(label);
        if (top > highest)
            highest = top;
    }
}

} // namespace label_stack
