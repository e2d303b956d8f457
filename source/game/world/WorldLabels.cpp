// The texts shown over bugs (a remark, a warning) face the camera, each at its own place over its
// bug. Two bugs close together would show theirs one over the other and neither could be read, so
// once a frame the labels on show are stacked: compared in the plane that faces the camera, each
// label that would cover one below it is raised just above it. A label with nothing in its way keeps
// its own place.
#include "game/world/GameWorld.h"

#include "base/Matrix4.h"
#include "engine/core/Group.h"
#include "engine/gui/Text.h"
#include "engine/render/Layer.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"

#include <algorithm>
#include <vector>

namespace
{

// Room left between two stacked labels, in the labels' units.
constexpr float LabelGap = 2.0f;

// A label on show: its place in the camera's plane (x to the right, y up, in world units) with the
// glyphs' box as its own origin puts it, and the raise it gets.
struct sShownLabel
{
    cText* text = nullptr;
    cVector3 origin; // the label's own origin, without a raise
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float raise = 0.0f;
};

// The lines of a label: one, and one more after each line break.
int LineCount(const cString& text)
{
    int lines = 1;
    const int length = text.StrLen();
    for (int i = 0; i < length; ++i)
        lines += text[i] == '\n' ? 1 : 0;
    return lines;
}

float Along(const cMatrix4& place, const float* axis)
{
    return place.m[12] * axis[0] + place.m[13] * axis[1] + place.m[14] * axis[2];
}

// The label's box in the camera's plane; the glyphs of a label laid out upward start at its origin's
// height and go down a line at a time.
sShownLabel Measure(cText* text, const cVector3& origin, const float* right, const float* up)
{
    const cTextStyle& style = text->GetStyle();
    const float lines = static_cast<float>(LineCount(text->GetText()));
    const float height = (lines - 1.0f) * style.lineHeight * (1.0f - style.lineSpacing) + style.lineHeight;
    sShownLabel label;
    label.text = text;
    label.origin = origin;
    label.left = Along(text->GetWorldMatrix(), right) + origin.x;
    label.right = label.left + text->GetWidth();
    label.top = Along(text->GetWorldMatrix(), up) + origin.y;
    label.bottom = label.top - height;
    return label;
}

bool Covers(const sShownLabel& a, const sShownLabel& b)
{
    return a.left < b.right && b.left < a.right && a.bottom + a.raise < b.top + b.raise + LabelGap &&
           b.bottom + b.raise < a.top + a.raise + LabelGap;
}

// The origin goes into the glyphs when the label is laid out again.
void Place(cText* text, const cVector3& origin)
{
    const cVector3& now = text->GetOrigin();
    if (now.x == origin.x && now.y == origin.y && now.z == origin.z)
        return;
    text->SetOrigin(origin);
    text->Invalidate();
}

void Collect(cText* text, const cVector3& origin, const float* right, const float* up, std::vector<sShownLabel>* shown)
{
    if (text == nullptr)
        return;
    if (!text->IsActive())
    {
        // A hidden label starts from its own place when it shows again.
        Place(text, origin);
        return;
    }
    shown->push_back(Measure(text, origin, right, up));
}

// Lowest first; each label is raised above every label already placed that it would cover, until it
// covers none of them.
void Stack(std::vector<sShownLabel>* shown)
{
    std::sort(shown->begin(), shown->end(),
              [](const sShownLabel& a, const sShownLabel& b) { return a.bottom < b.bottom; });
    for (std::size_t i = 1; i < shown->size(); ++i)
    {
        sShownLabel& label = (*shown)[i];
        for (bool moved = true; moved;)
        {
            moved = false;
            for (std::size_t j = 0; j < i; ++j)
            {
                const sShownLabel& below = (*shown)[j];
                if (!Covers(label, below))
                    continue;
                // The raise only grows, so the walk ends even where rounding leaves two edges touching.
                const float needed = below.top + below.raise + LabelGap - label.bottom;
                if (needed <= label.raise)
                    continue;
                label.raise = needed;
                moved = true;
            }
        }
    }
}

} // namespace

void cGameWorld::StackBugLabels()
{
    cGroup* bugs = FindGroup("Bugs");
    if (bugs == nullptr || layer == nullptr)
        return;
    // The labels face the camera: their x and y run along the first two rows of the inverse view.
    cMatrix4 facing;
    MatrixInverse(layer->GetView(), facing);
    const float* right = &facing.m[0];
    const float* up = &facing.m[4];

    std::vector<sShownLabel> shown;
    const cSearchList& members = bugs->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        ceBug* bug = cLevel::BugAt(members, i);
        if (bug == nullptr)
            continue;
        Collect(bug->GetFloatingText(), ceBug::FloatingTextOrigin(), right, up, &shown);
        Collect(bug->GetWarningText(), ceBug::WarningTextOrigin(), right, up, &shown);
    }
    Stack(&shown);
    for (const sShownLabel& label : shown)
        Place(label.text, cVector3(label.origin.x, label.origin.y + label.raise, label.origin.z));
}
