// A start gizmo, the entity of type "GAMEGIZMO": the clickable arrow that marks a hive start. It is a
// physics sphere that touches only the mouse ray (group "Helpers"), drawn as a camera-facing arrow
// sprite that eases to the size of its look, with a text label for the start's keyboard letter. The
// world's frame switches its look by the state of its start and the mouse; it is never saved.
#pragma once

#include "engine/scene/pSphere.h"
#include "game/world/EntitySpawn.h"

#include <cstdint>

class cSprite;
class cText;
class ceStart;

class ceGameGizmo : public cpSphere
{
public:
    // The looks.
    enum eMode
    {
        ModeReady = 0,       // a bug can be launched here
        ModeHighlighted = 1, // under the mouse and ready
        ModeHidden = 2,      // not the player's start, or no bug kind chosen
        ModeBurning = 3,
        ModeWaiting = 4      // cooling down after a launch
    };

    // Type "GAMEGIZMO", with the body commands; no sprite or label until Initialize.
    ceGameGizmo();

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceGameGizmo>(newName); }
    // Properties are the body's: a gizmo's mass and momentum mean nothing in play.
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // The arrow sprite and the label, size 15, group "GameGizmos", touching only "Helpers".
    void Initialize() override;
    // Eases the arrow's size by the frame time.
    void Update(float step, float frameTime) override;

    // Marks the start and places the gizmo just beyond the lane's first point, above the ground.
    void AttachToStart(ceStart* start);
    // The start is about to be deleted: the gizmo marks nothing any more.
    void ForgetStart() { target = nullptr; }
    // Switches the look; unknown modes look like ModeReady.
    void SetMode(int newMode);
    void SetText(const cString& text);

    ceStart* GetTarget() const { return target; }
    int GetMode() const { return mode; }
    float GetSize() const { return size; }
    float GetTargetSize() const { return targetSize; }
    cSprite* GetSprite() const { return sprite; }
    cText* GetLabel() const { return label; }

private:
    // C0C0C0FF for a start of side 0, C0FFC0C0 for others.
    std::uint32_t SideColor() const;

    cSprite* sprite = nullptr; // owned as a model
    ceStart* target = nullptr;
    float size = 0.0f;
    float targetSize = 0.0f;
    int mode = ModeReady;
    cText* label = nullptr; // a child body
};
