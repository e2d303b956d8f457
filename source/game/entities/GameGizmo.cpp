// The start gizmo's arrow and label, its looks and its easing.
#include "game/entities/GameGizmo.h"

#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/players/Start.h"

#include <cmath>

namespace
{

// Builds a start's arrow and label, places them beside the lane and changes their look by mode.
// AttachToStart should come before SetMode, because the side colour is read from the attached
// start. SetMode applies colour, label and collision at once but only sets a target for the size,
// which Update then approaches frame by frame.
const char* const Material = "SYSTEM/xblended";
const float InitialSize = 15.0f;
const float EaseRate = 4.0f;

// What one mode looks like. Zero can stand for the side colour because no look needs a fully zero
// colour of its own.
struct cLook
{
    std::uint32_t color; // 0: the side colour
    float targetSize;
    bool labelShown;
    bool collidable;
};

cLook LookOf(int mode, bool sideZero)
{
    switch (mode)
    {
    case ceGameGizmo::ModeHighlighted: return {sideZero ? 0xFFE0E0FFu : 0xFFFFE0E0u, 80.0f, true, true};
    case ceGameGizmo::ModeHidden: return {0u, 0.0f, false, false};
    case ceGameGizmo::ModeBurning: return {0xC0C02020u, 30.0f, false, true};
    case ceGameGizmo::ModeWaiting: return {0xC0202020u, 30.0f, false, true};
    // Covers ModeReady as well as unknown modes.
    default: return {0u, 50.0f, true, true};
    }
}

} // namespace

ceGameGizmo::ceGameGizmo()
{
    type = "GAMEGIZMO";
    RegisterBodyCommands();
}

void ceGameGizmo::UpdateProperty(cProperty* property)
{
    cBody::UpdateProperty(property);
}

void ceGameGizmo::CommitProperty(cProperty* property)
{
    cBody::CommitProperty(property);
}

void ceGameGizmo::Initialize()
{
    sprite = ZNEW cSprite();
    sprite->SetColor(0xFFFFFFFFu);
    sprite->SetMaterial(Material);
    sprite->SetPartTextureByName(0, 0, "GUI/gizmos/startarrow_01");
    sprite->SetSize(0.0f, 0.0f);
    sprite->Rebuild();

    label = ZNEW cText();
    label->SetName("Label");
    AttachChild(label);
    label->SetFont("menufont_01");
    // Laid out for the field, upward, not as on the screen.
    label->SetYUp();
    label->SetText("");
    label->SetStyle(0xFFC0C0FFu, 1, 12.0f, 12.0f, 0.0f, 0xFF80C0FFu, 0.0f);
    label->SetSize(120.0f, 20.0f);
    label->SetOrigin(cVector3(0.0f, 0.0f, 0.0f));
    cMatrix4 turn;
    turn.RotateZ(-1.5707963f);
    label->SetLocalMatrix(turn);
    label->SetIPosition(6.0f, 65.0f);
    if (label->GetGlyphModel() != nullptr)
        label->GetGlyphModel()->SetPartMaterialByName(0, Material);

    targetSize = InitialSize;
    // The sphere keeps this radius in every look; SetMode and Update change only the drawn size.
    SetRadius(InitialSize);
    AddToGroup("GameGizmos");
    AddContactGroup("Helpers");
    AddModel(sprite);
    // Nothing meets it before the world's step gives it the look of its start: a world loaded while
    // the editor holds it frozen never takes that step, and a gizmo left collidable there would be
    // tested against the editor's grids at every step.
    SetCollidable(false);
    cpSphere::Initialize();
}

std::uint32_t ceGameGizmo::SideColor() const
{
    // With no start attached the gizmo takes the colour of side 0.
    return target != nullptr && target->GetProperty("SideID") != 0.0f ? 0xC0FFC0C0u : 0xC0C0C0FFu;
}

void ceGameGizmo::AttachToStart(ceStart* start)
{
    target = start;
    if (start == nullptr)
        return;
    cBody* neighbour = nullptr;
    // An incoming neighbour is preferred, and an outgoing one is used only when the first incoming
    // is missing.
    if (start->GetIncomingCount() > 0 && start->GetIncoming(0) != nullptr)
        neighbour = start->GetIncoming(0);
    else if (start->GetOutgoingCount() > 0 && start->GetOutgoing(0) != nullptr)
        neighbour = start->GetOutgoing(0);
    // With no neighbour there is no direction to take: the start stays recorded, but place and
    // colour remain as they were.
    if (neighbour == nullptr)
        return;
    cVector3 d = start->GetPosition() - neighbour->GetPosition();
    d.Normalize();
    SetDirection(d);
    // The direction points from the neighbour to the start, so subtracting it goes past the
    // neighbour. A start at (0, 0, 0) with a neighbour at (100, 0, 0) puts the gizmo at (105, 0,
    // -10), raised because z grows downwards.
    cVector3 place = neighbour->GetPosition() - d * 5.0f;
    place.z -= 10.0f;
    SetPosition(place);
    if (sprite != nullptr)
    {
        sprite->SetColor(SideColor());
        sprite->Rebuild();
    }
}

void ceGameGizmo::SetMode(int newMode)
{
    mode = newMode;
    SetCollidable(true);
    // The side is recognised by comparing colours, so this constant must stay equal to the one
    // SideColor returns for side 0.
    const cLook look = LookOf(newMode, SideColor() == 0xC0C0C0FFu);
    targetSize = look.targetSize;
    SetCollidable(look.collidable);
    if (label != nullptr)
        label->SetActive(look.labelShown);
    if (sprite != nullptr)
    {
        sprite->SetColor(look.color != 0u ? look.color : SideColor());
        sprite->Rebuild();
    }
}

void ceGameGizmo::SetText(const cString& text)
{
    if (label != nullptr)
        label->SetText(text);
}

void ceGameGizmo::Update(float step, float frameTime)
{
    if (frameTime != 0.0f && size != targetSize)
    {
        // Covers a share of the gap in each frame: at 0.05 s a frame, a size of 0 with a target of
        // 15 becomes 3, then 5.4. The sprite is drawn at half this size.
        size += (targetSize - size) * frameTime * EaseRate;
        if (sprite != nullptr)
        {
            sprite->SetSize(size * 0.5f, size * 0.5f);
            sprite->Rebuild();
        }
    }
    cpSphere::Update(step, frameTime);
}
