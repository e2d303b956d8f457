// The editor handle: its models, its looks per kind of entity and state, and how it follows its
// entity every frame.
#include "game/editor/EditorObject.h"

#include "base/MemoryManager.h"
#include "engine/render/RadialPoly.h"
#include "engine/scene/PhysicsEntity.h"

#include <cmath>
#include <cstring>

namespace
{

const float HandleRadius = 4.0f;
const float LabelWidth = 128.0f;
const float LabelHeight = 16.0f;
// The widest glyph and the tallest line a label takes (hovered, at full scale).
const float WidestGlyph = 3.0f;
const float TallestLine = 4.5f;
// The velocity arrow's length per unit of speed and its half width, at its full scale of 8.
const float ArrowPerSpeed = 0.8f;
const float ArrowHalfWidth = 2.0f;

// How an entity's handle looks: colour (RGB, no alpha), scale, ring sides (0 keeps the ring's own)
// and base radius.
struct cLook
{
    std::uint32_t color;
    float scale;
    int sides;
    float radius;
};

cLook LookOf(const cString& type, bool helper, bool null)
{
    if (type == "ANIMATEDOBJECT")
        return {0x00FF40FFu, 0.5f, 0, 4.0f};
    if (type == "BODY" || type == "BONE")
        return {0x00C000C0u, 0.1f, 0, 4.0f};
    if (helper)
        return {0x000000FFu, 1.0f, 4, 2.5f};
    if (null)
        return {0x00FF8000u, 0.5f, 3, 3.0f};
    return {0x0080FF80u, 1.0f, 6, 4.0f};
}

std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha)
{
    return (rgb & 0x00FFFFFFu) | (alpha << 24);
}

// How far from the entity a handle of that radius draws with a label of that many bytes. The ring and
// the facing marker lie within 4. The label hangs below the entity, its lines centred on it and broken
// within the label's width: as wide as its glyphs at their largest (a glyph's cell may stand out by
// half a cell), never wider than the label, and as many lines high as that width needs, one more for
// where the first line starts.
float ReachOfText(int length, float radius)
{
    const float textWidth = WidestGlyph * static_cast<float>(length);
    const float halfWidth = 0.5f * std::fmin(textWidth, LabelWidth) + WidestGlyph;
    const float below = radius + (std::ceil(textWidth / LabelWidth) + 1.0f) * TallestLine;
    return std::fmax(HandleRadius, std::sqrt(halfWidth * halfWidth + below * below));
}

// A model's own matrix as a turn about z by angle.
void SetTurn(cModel* model, float angle)
{
    cMatrix4 turn;
    turn.RotateZ(angle);
    for (int i = 0; i < 16; ++i)
        model->GetLocalMatrix()[i] = turn.m[i];
}

} // namespace

cEditorObject::cEditorObject(cBody* entity)
    : target(entity), helper(entity->IsInGroup("Helpers")), null(entity->IsInGroup("Nulls"))
{
    SetRadius(HandleRadius);
    radius = HandleRadius;
    SetDrawnSolid(true);
    ComputeBoundingBox();

    ring = AddMarker(0x00000000u, 6);
    ring->SetSegment(0, 3.0f, 0.0f, 0x00000000u);
    ring->SetSegment(1, 0.5f, 0.0f, 0x8080FF80u);
    ring->SetSegment(2, 0.5f, 0.0f, 0x00000000u);
    ring->Rebuild();

    directionMarker = AddArrow(0xFF80FF80u, 0.5f, 2.0f, 0xFF80FF80u, 2.0f);
    if (entity->IsInGroup("PhysicsEntities"))
    {
        velocityMarker = AddArrow(0xFFFF8000u, 0.25f, 4.0f, 0xFFFF8000u, 4.0f);
        reachBasis.mover = dynamic_cast<const cPhysicsEntity*>(entity);
    }

    label.SetStyle(0x8080FF80u, 1, 2.0f, 3.0f, 0.0f, 0x8080FF80u, 0.0f);
    label.SetFont("system");
    // The world's layer draws no interface material: the label's glyphs take the world's blended one.
    for (int i = 0; i < label.GetModelCount(); ++i)
        label.GetModel(i)->SetMaterial("SYSTEM/blended");
    Relabel();
    label.UseOwnTransform();
    label.SetYUp();
    label.SetSize(LabelWidth, LabelHeight);
    label.Invalidate();
    label.Refresh();

    SetState(StateIdle);
    AddContactGroup("RayCasts");
}

cEditorObject::~cEditorObject()
{
    RemoveFromGroup("EOs");
    connectionLines.Clear();
}

cRadialPoly* cEditorObject::AddMarker(std::uint32_t centre, int sides)
{
    cRadialPoly* marker = ZNEW cRadialPoly();
    marker->SetColor(centre);
    marker->SetSides(sides);
    marker->SetMaterial("SYSTEM/blended");
    AddModel(marker);
    return marker;
}

cRadialPoly* cEditorObject::AddArrow(std::uint32_t centre, float halfWidth, float advance, std::uint32_t color,
                                     float fade)
{
    cRadialPoly* arrow = AddMarker(centre, 3);
    arrow->SetProfilePoint(0, 0.0f, 1.0f, 0.0f);
    arrow->SetProfilePoint(1, -halfWidth, 0.0f, 0.0f);
    arrow->SetProfilePoint(2, halfWidth, 0.0f, 0.0f);
    arrow->SetSegment(0, advance, 0.0f, color);
    arrow->SetSegment(1, fade, 0.0f, 0x00000000u);
    arrow->Rebuild();
    return arrow;
}

void cEditorObject::Initialize()
{
    AddToGroup("EOs");
}

void cEditorObject::Relabel()
{
    label.SetText(target->GetName() + "[" + target->GetType() + "]");
    reachBasis.labelLength = label.GetText().GetLength();
    MeasureReach();
}

bool cEditorObject::LabelShowsTarget() const
{
    // Compared in place: the label's text is the same nearly every frame. A module's type is set by
    // its constructors and never changes, so once the lengths agree only the name can differ from
    // what the label shows.
    const cString& name = target->GetName();
    const int nameLength = name.GetLength();
    if (reachBasis.labelLength != nameLength + target->GetType().GetLength() + 2)
        return false;
    const char* shown = label.GetText();
    return std::memcmp(shown, static_cast<const char*>(name), nameLength) == 0 && shown[nameLength] == '[';
}

void cEditorObject::SetState(int newState)
{
    if (newState == state)
        return;
    SetRadius(HandleRadius);
    state = newState;
    const cLook look = LookOf(target->GetType(), helper, null);
    const float k = look.scale;
    if (look.sides > 0)
        ring->SetSides(look.sides);

    std::uint32_t inner = 0, outer = 0, text = 0;
    float glyphWidth = 2.0f * k, glyphHeight = 3.0f * k;
    switch (state)
    {
    case StateIdle: inner = 0x00000000u; outer = WithAlpha(look.color, 0x80); text = outer; break;
    case StateHovered: inner = WithAlpha(look.color, 0x80); outer = WithAlpha(look.color, 0xFF); text = outer; break;
    case StateSelected: inner = 0x00000000u; outer = 0xFFFFFF80u; text = outer; break;
    case StateSelectedHovered: inner = 0x80FFFF80u; outer = 0xFFFFFF80u; text = outer; break;
    default: break;
    }
    if (state == StateHovered || state == StateSelectedHovered)
    {
        glyphWidth = 3.0f * k;
        glyphHeight = 4.5f * k;
    }
    if (state == StateIdle || state == StateHovered || state == StateSelected || state == StateSelectedHovered)
    {
        ring->SetSegment(0, (look.radius - 1.0f) * k, 0.0f, inner);
        ring->SetSegment(1, k / 2.0f, 0.0f, outer);
        label.SetStyle(text, 1, glyphWidth, glyphHeight, 0.0f, text, 0.0f);
    }
    ring->SetSegment(2, k / 2.0f, 0.0f, 0x00000000u);
    label.SetSize(LabelWidth, LabelHeight * k);
    label.Invalidate();
    ring->Rebuild();

    const std::uint32_t opaque = WithAlpha(look.color, 0xFF);
    directionMarker->SetColor(opaque);
    directionMarker->SetSegment(0, 2.0f * k, 0.0f, opaque);
    directionMarker->SetSegment(1, 2.0f * k, 0.0f, 0x00000000u);
    directionMarker->Rebuild();

    SetRadius(look.radius * k);
    MeasureReach();
}

void cEditorObject::Update(float step, float frameTime)
{
    if (target == nullptr)
        return;
    const cVector3 at = target->GetWorldPosition();
    localMatrix.SetIdentity();
    SetPosition(at);

    cMatrix4 identity;
    label.SetLocalMatrix(identity);
    label.SetPosition(cVector3(at.x - LabelWidth / 2.0f, at.y - GetRadius(), at.z));
    if (!LabelShowsTarget())
        Relabel();

    // The ring and the facing marker lie in the entity's rotated frame, at the handle's position.
    float* frame = ring->GetLocalMatrix();
    for (int i = 0; i < 16; ++i)
        frame[i] = target->GetWorldMatrix().m[i];
    frame[12] = frame[13] = frame[14] = 0.0f;
    for (int i = 0; i < 16; ++i)
        directionMarker->GetLocalMatrix()[i] = frame[i];

    FollowVelocity();
    BuildGizmo(target->GetOutgoingCount());
    FollowConnections();
    cpSphere::Update(step, frameTime);
}

void cEditorObject::MeasureReach()
{
    reachBasis.radius = GetRadius();
    reachBasis.own = ReachOfText(reachBasis.labelLength, reachBasis.radius);
}

float cEditorObject::ReachOf(const cReachBasis& basis, const cBody& entity)
{
    // An entity renamed since the label was last set may need a wider label than the one measured;
    // the next update relabels and measures it.
    const int textLength = entity.GetName().GetLength() + entity.GetType().GetLength() + 2;
    float reach = textLength > basis.labelLength ? ReachOfText(textLength, basis.radius) : basis.own;
    if (basis.mover != nullptr)
        reach += ArrowPerSpeed * basis.mover->GetVelocity().Length() + ArrowHalfWidth;
    // The lines run from the handle to the connected entities.
    const int lines = entity.GetOutgoingCount();
    const cVector3 here = lines > 0 ? entity.GetWorldPosition() : cVector3();
    for (int i = 0; i < lines; ++i)
    {
        if (const cBody* other = entity.GetOutgoing(i))
            reach = std::fmax(reach, (other->GetPosition() - here).Length() + 1.0f);
    }
    return reach;
}

void cEditorObject::FollowVelocity()
{
    if (velocityMarker == nullptr)
        return;
    const cVector3 v = reachBasis.mover != nullptr ? reachBasis.mover->GetVelocity() : cVector3();
    velocityMarker->SetProfilePoint(0, 0.0f, -0.1f * v.Length(), 0.0f);
    velocityMarker->Rebuild();
    SetTurn(velocityMarker, -std::atan2(v.x, v.y));
}

void cEditorObject::FollowConnections()
{
    const cVector3 here = GetPosition();
    for (int i = 0; i < connectionLines.GetCount(); ++i)
    {
        cBody* other = target->GetOutgoing(i);
        if (other == nullptr)
            continue;
        const cVector3 there = other->GetPosition();
        const float dx = there.x - here.x, dy = there.y - here.y, dz = there.z - here.z;
        cRadialPoly* line = connectionLines[i];
        line->SetProfilePoint(0, 0.0f, std::sqrt(dx * dx + dy * dy), dz);
        line->Rebuild();
        SetTurn(line, -std::atan2(dx, dy));
    }
}

void cEditorObject::BuildGizmo(int count)
{
    while (connectionLines.GetCount() > count)
    {
        cRadialPoly* line = connectionLines[connectionLines.GetCount() - 1];
        connectionLines.RemoveAt(connectionLines.GetCount() - 1);
        RemoveModel(line);
        delete line;
    }
    while (connectionLines.GetCount() < count)
    {
        connectionLines.Add(AddArrow(0x00000000u, 0.25f, 0.9f, 0xFFFF0000u, 0.1f));
    }
}
