// The level's frame: the light transition, the menu level and the credits roll, and while the
// mission is played the mission clock, the hint choice, the enemy flows and the timeline of script
// lines with its wait states.
#include "game/level/Level.h"

#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

namespace
{

// The countdown warns once when it passes below this many seconds.
constexpr float TimeRunsOutSeconds = 31.0f;
// A hint that would follow itself is chosen again after this long.
constexpr float HintRetrySeconds = 1.0f;

} // namespace

void cLevel::Update(float dt)
{
    UpdateLight(dt);
    cGameWorld* world = World();
    cGameInterface* ui = world != nullptr ? world->GetInterface() : nullptr;
    if (ui == nullptr)
        return;
    if (IsOfType("menu"))
        UpdateMenuLevel(dt);
    if (creditsTimer != 0.0f)
    {
        UpdateCredits(dt);
        return;
    }
    if (ui->GetState() != cGameInterface::hs_playing)
        return;
    missionStarted = true;
    // While the camera follows a bug sent with a text, the side panels show and the clock waits.
    if (!ui->ArePanelsShown())
        UpdateMissionClock(dt);
    UpdateHints(dt);
    UpdateFlows(world, dt);
    UpdateTimeline(dt);
}

void cLevel::Interact()
{
    if (waitState == ts_waitinteraction)
        waitState = ts_running;
}

void cLevel::UpdateMissionClock(float dt)
{
    if (IsOfType("challenge"))
    {
        missionClock += dt;
        return;
    }
    if (missionClock <= 0.0f)
        return;
    if (missionClock >= TimeRunsOutSeconds && missionClock - dt < TimeRunsOutSeconds && g_soundManager != nullptr)
        g_soundManager->PlaySound("sfx/timerunsout", 1.0f, 0.0f, 1.0f, false);
    missionClock -= dt;
    if (missionClock < 0.0f)
        missionClock = 0.0f;
}

void cLevel::UpdateHints(float dt)
{
    hintTimer -= dt;
    if (hintTimer > 0.0f)
        return;
    const int count = hints.GetCount();
    if (count == 0)
    {
        currentHint = "";
        return;
    }
    const int index = count >= 2 ? random.Int(count) : 0;
    const cString text = cInterpreter::GetText(hints.GetAt(index)->GetName());
    if (text == currentHint)
    {
        hintTimer = HintRetrySeconds;
        return;
    }
    currentHint = text;
    hintTimer = hintFrequency;
}

void cLevel::UpdateTimeline(float dt)
{
    switch (waitState)
    {
    case ts_start:
        waitState = ts_running;
        break;
    case ts_wait:
        // A wait of 0 or less (a script's "wait 0", or a saved wait with under a hundredth of a
        // second left, written as 0.00) ends in this frame too, instead of holding the timeline.
        waitAmount -= dt;
        if (waitAmount <= 0.0f)
        {
            waitAmount = 0.0f;
            waitState = ts_running;
        }
        break;
    case ts_waitnectar:
    {
        cGameWorld* world = World();
        cePlayer* player = world != nullptr ? world->GetPlayer(0) : nullptr;
        if (player != nullptr && static_cast<float>(player->GetNectarCount()) >= waitAmount)
            waitState = ts_running;
        break;
    }
    case ts_running:
        if (scriptLines.GetCount() > 0)
        {
            // Taken off the queue first: the line may add lines or start a wait of its own.
            cString* line = scriptLines[0];
            scriptLines.RemoveAt(0);
            cModule::Execute(this, *line);
            delete line;
        }
        break;
    default:
        break;
    }
}
