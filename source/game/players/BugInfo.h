// A bug kind card: the shop entry of one bug kind, a body of type "BUGINFO" with no model. It holds
// what the kind's bug button shows (image, name, statistics and description texts), what one bug of
// the kind costs in nectar, how long the side waits before it may buy the kind again, and the button's
// place among the others. Its values come from the script "Scripts/BugInfos/" + kind and live in the
// property objects.
//
// The game keeps one card per kind for the whole run; each player holds cards of its own for the
// kinds it may buy in the mission, whose reload timers run in the world's simulation steps. In a
// two-player game a committed "ReloadTime" is halved, so those cards reload twice as fast.
#pragma once

#include "base/String.h"
#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceBugInfo : public cBody
{
public:
    enum
    {
        PropertyNameText = 11,
        PropertyButtonImage = 12,
        PropertyPrice = 13,
        PropertyReloadTime = 14,
        PropertyPriority = 16,
        PropertyStatText = 17,
        PropertyDescText = 18
    };

    // Type "BUGINFO", no kind yet, reloaded, the seven properties at their defaults.
    ceBugInfo();

    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Joins the group "BugInfos" (a player's card).
    void Initialize() override;
    // Counts the reload down by the simulation step, never below 0.
    void Update(float step, float frameTime) override;
    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceBugInfo>(newName); }

    // Runs the card's script, then takes the kind's name. A kind name that would reach outside the
    // folder of card scripts runs nothing (a warning says so); the name is still taken.
    void Load(const cString& kind);
    const cString& GetClassName() const { return className; }

    // The reload of the kind starts over: the timer takes the "ReloadTime".
    void StartReload();
    bool IsReloaded() const { return reloadTimer == 0.0f; }
    // 0 right after StartReload, 1 once reloaded; a card without a reload time is always at 1.
    float GetReloadProgress();
    float GetReloadTimer() const { return reloadTimer; }
    void SetReloadTimer(float seconds) { reloadTimer = seconds; }

private:
    cString className;
    float reloadTimer = 0.0f;
};
