// The editor's handle of one world entity while the editor is in edit mode: a physics sphere that the
// editor's select ray can hit, sitting at the entity's position. It draws, with the world's layer, a
// flat ring whose colours say whether the entity is idle, under the cursor or selected (tinted by the
// kind of entity), a triangle along the entity's facing, for physics entities an arrow along their
// velocity, a red line to every entity the entity is connected to, and a label with the entity's
// name and type. The handle never changes its entity; the editor owns it and names it "EO_" followed
// by the entity's path.
#pragma once

#include "base/Array.h"
#include "engine/gui/Text.h"
#include "engine/scene/pSphere.h"

#include <cstdint>

class cPhysicsEntity;
class cRadialPoly;

class cEditorObject : public cpSphere
{
public:
    enum eState
    {
        StateIdle = 1,
        StateHovered = 2,
        StateSelected = 3,
        StateSelectedHovered = 6
    };

    // The handle of the entity: ring, facing marker, a velocity arrow for physics entities, the label,
    // idle, looking for contacts with members of "RayCasts".
    explicit cEditorObject(cBody* entity);
    // Leaves "EOs"; the body deletes the models.
    ~cEditorObject() override;

    // Joins "EOs" only: a handle never joins "PhysicsEntities".
    void Initialize() override;
    // Follows the entity: position, label, markers, velocity arrow and connection lines, then the
    // physics update. Nothing without an entity.
    void Update(float step, float frameTime) override;

    // The look of a state (eState); nothing when it is the current one.
    void SetState(int newState);
    // Exactly count connection lines.
    void BuildGizmo(int count);
    // What a handle's reach rests on besides its entity: the label's length in bytes when it was
    // last set, the reach of the ring, the markers and that label, the handle's radius, and the
    // physics entity whose speed stretches the velocity arrow (null without an arrow). It changes
    // only when the handle is relabelled or changes its state.
    struct cReachBasis
    {
        int labelLength = 0;
        float own = 0.0f;
        float radius = 0.0f;
        const cPhysicsEntity* mover = nullptr;
    };
    // How far from its entity anything the handle draws may lie once updated: the ring and the
    // markers, the label, the velocity arrow and the lines to the connected entities.
    float GetReach() const { return ReachOf(reachBasis, *target); }
    // The same from a copy of a handle's basis and its entity, without reading the handle.
    static float ReachOf(const cReachBasis& basis, const cBody& entity);
    const cReachBasis& GetReachBasis() const { return reachBasis; }

    cBody* GetTarget() const { return target; }
    // Whether the entity is in the group "Helpers" or "Nulls". An entity joins its groups when it is
    // spawned, before any handle stands for it, and keeps them: they are read once.
    bool IsHelper() const { return helper; }
    bool IsNull() const { return null; }
    int GetState() const { return state; }
    cText& GetLabel() { return label; }
    cRadialPoly* GetRing() const { return ring; }
    cRadialPoly* GetDirectionMarker() const { return directionMarker; }
    cRadialPoly* GetVelocityMarker() const { return velocityMarker; }
    int GetConnectionLineCount() const { return connectionLines.GetCount(); }
    cRadialPoly* GetConnectionLine(int i) const { return connectionLines[i]; }

private:
    // The label becomes the entity's name followed by its type in square brackets.
    void Relabel();
    // Whether the label reads so.
    bool LabelShowsTarget() const;
    // The reach of the ring, the markers and the label, which changes only with the label's text and
    // the handle's radius.
    void MeasureReach();
    // A new flat model with the blended material, owned by this handle.
    cRadialPoly* AddMarker(std::uint32_t centre, int sides);
    // A triangle along +y of the given half width at its base: the first ring of the advance in the
    // colour, then a ring fading out over fade.
    cRadialPoly* AddArrow(std::uint32_t centre, float halfWidth, float advance, std::uint32_t color, float fade);
    void FollowVelocity();
    void FollowConnections();

    cBody* target = nullptr;
    bool helper = false;
    bool null = false;
    cRadialPoly* directionMarker = nullptr;
    cRadialPoly* ring = nullptr;
    cRadialPoly* velocityMarker = nullptr;
    cArray<cRadialPoly*> connectionLines;
    cText label;
    cReachBasis reachBasis;
    int state = 0;
};
