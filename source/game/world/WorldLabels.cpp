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
#include "game/world/LabelStack.h"

#include <vector>

namespace
{

using label_stack::sLabelBox;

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
sLabelBox Measure(cText* text, const cVector3& origin, const float* right, const float* up)
{
    const cTextStyle& style = text->GetStyle();
    const float lines = static_cast<float>(LineCount(text->GetText()));
    const float height = (lines - 1.0f) * style.lineHeight * (1.0f - style.lineSpacing) + style.lineHeight;
    sLabelBox label;
    label.text = text;
    label.origin = origin;
    label.left = Along(text->GetWorldMatrix(), right) + origin.x;
    label.right = label.left + text->GetWidth();
    label.top = Along(text->GetWorldMatrix(), up) + origin.y;
    label.bottom = label.top - height;
    return label;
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

void Collect(cText* text, const cVector3& origin, const float* right, const float* up, std::vector<sLabelBox>* shown)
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

    std::vector<sLabelBox> shown;
    const cSearchList& members = bugs->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        ceBug* bug = cLevel::BugAt(members, i);
        if (bug == nullptr)
            continue;
        Collect(bug->GetFloatingText(), ceBug::FloatingTextOrigin(), right, up, &shown);
        Collect(bug->GetWarningText(), ceBug::WarningTextOrigin(), right, up, &shown);
    }
    label_stack::Stack(&shown);
    for (const sLabelBox& label : shown)
        Place(label.text, cVector3(label.origin.x, label.origin.y + label.raise, label.origin.z));
}
