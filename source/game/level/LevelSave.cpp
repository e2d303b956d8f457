// The level half of a saved mission: the level's state written as lines of its own script, so that
// resuming is running the text on a cleared level. The light comes back at once, a running light
// transition, the wait and the pending timeline lines come back as the timeline's queue, then the
// unlocks, hints and flows, then the properties with the player's and the interface's values.
#include "game/level/Level.h"

#include "base/String.h"
#include "engine/core/Property.h"
#include "game/Game.h"
#include "game/level/Flow.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

namespace
{

const char LineEnd[] = "\r\n";

// Digits come out without a prefix or leading zeros, so 0xFF000000 is written as ff000000 and
// 0x0000FF00 as ff00.
cString Hex(std::uint32_t colour)
{
    char text[FormatBufferSize];
    FormatBuffer(text, "%x", static_cast<unsigned int>(colour));
    return text;
}

cString Number(float value)
{
    return cString(value, 1, 2);
}

cString Whole(int value)
{
    return cString(value, 0);
}

// "setlight"'s eight values in its argument order, each after a blank.
cString LightValues(const sLight& light)
{
    // The order must match the arguments 1 to 8 that SetLight reads, which differs from the field
    // order of sLight: fog, ambient and sun colour, intensity, the three angles, fog start.
    // Argument 0, the seconds, is left to the caller.
    return " " + Hex(light.fogColor) + " " + Hex(light.ambientColor) + " " + Hex(light.lightColor) + " " +
           Number(light.intensity) + " " + Number(light.angleX) + " " + Number(light.angleY) + " " +
           Number(light.angleZ) + " " + Number(light.fogStart);
}

// Wrapping a line in a Script command puts it in the timeline's queue on resuming, instead of
// running it while the text is read.
cString ScriptRow(const cString& line)
{
    return "Script \"" + line + "\"" + LineEnd;
}

// A timeline that is running or has not started yet holds no wait, so it gives an empty string and
// adds no row.
cString WaitRow(int waitState, float waitAmount)
{
    switch (waitState)
    {
    case cLevel::ts_wait:
        // UpdateTimeline counts waitAmount down, so this is the time left: a wait of 10 s saved
        // after 4 s becomes "wait 6.00". For nectar the amount is a fixed threshold and is written
        // unchanged.
        return ScriptRow("wait " + Number(waitAmount));
    case cLevel::ts_waitnectar:
        return ScriptRow("waituntilnectar " + Number(waitAmount));
    case cLevel::ts_waitinteraction:
        return ScriptRow("waituntilinteraction");
    default:
        return cString();
    }
}

// A flow is known in the script only by its index in the array, so all three passes must number
// the flows alike. The running timers and the paused flag are not written here.
cString FlowRows(const cArray<cFlow*>& flows)
{
    cString rows;
    for (int flow = 0; flow < flows.GetCount(); ++flow)
    {
        for (const sBugEntry* entry : flows[flow]->bugs)
            rows += "BugSetup " + Whole(flow) + " " + entry->bugClass + " " + Number(entry->weight) + LineEnd;
    }
    for (int flow = 0; flow < flows.GetCount(); ++flow)
    {
        const cArray<int>& lanes = flows[flow]->lanes;
        for (int i = 0; i < lanes.GetCount(); ++i)
            rows += "SetLanes " + Whole(flow) + " " + Whole(lanes[i]) + LineEnd;
    }
    for (int flow = 0; flow < flows.GetCount(); ++flow)
    {
        const cFlow* timing = flows[flow];
        rows += "setflow " + Whole(flow) + " " + Number(timing->interval) + " " + Number(timing->activeTime) +
                " " + Number(timing->pauseTime) + LineEnd;
    }
    return rows;
}

} // namespace

cString cLevel::GetScript(const cString& indent, bool recursive)
{
    // In mid-transition this is the mixed light, and 0 seconds makes SetLight take it as the
    // current light at once.
    cString script = "setlight 0" + LightValues(GetEffectiveLight()) + LineEnd;
    // The rest of the transition starts from that mix and keeps its pace: intensity going from 1
    // to 2 over 10 s stands at 1.4 after 4 s, and the remaining 0.6 is spread over 6 s. The row
    // precedes the wait, which would otherwise hold the transition back until it ended.
    if (lightDuration != 0.0f)
        script += ScriptRow("setlight " + Number(lightDuration - lightElapsed) + LightValues(targetLight));
    // The wait goes ahead of the pending lines, because the timeline takes its queue from the
    // front and they must not run before it is over.
    script += WaitRow(waitState, waitAmount);
    // The properties have to be filled before cModule::GetScript below writes them out.
    FillSaveProperties();

    for (const cString* line : scriptLines)
        script += ScriptRow(*line);
    for (const cString* prerequisite : prerequisites)
        script += "UnlockLevel \"" + *prerequisite + "\"" + LineEnd;
    for (int i = 0; i < hints.GetCount(); ++i)
        script += "addhint \"" + hints.GetAt(i)->GetName() + "\"" + LineEnd;
    script += "sethintfreq " + Number(hintFrequency) + LineEnd;
    script += FlowRows(flows);
    script += cModule::GetScript(indent, recursive);
    return script;
}

// Without a world the properties keep their earlier values; without player 0 only the interface's
// part is refreshed.
void cLevel::FillSaveProperties()
{
    cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    if (const cePlayer* player = world->GetPlayer(0))
    {
        const float values[] = {static_cast<float>(player->GetNectarCount()),
            static_cast<float>(player->GetEssenceCount()), player->GetHiveHealth(),
            static_cast<float>(player->totalGatheredNectar), static_cast<float>(player->totalBattlesWon),
            static_cast<float>(player->airBattlesWon), static_cast<float>(player->bombed),
            static_cast<float>(player->winsInRow), static_cast<float>(player->reachedWithoutBattle),
            static_cast<float>(player->bugsCreated), static_cast<float>(player->bugsLost)};
        // Names and values pair up by position, so an addition goes at the same place in both
        // arrays and raises the loop's count of 11.
        const char* const names[] = {"Save_PlayerNectar", "Save_PlayerEssence", "Save_PlayerHP",
            "Save_TotalGatheredNectar", "Save_TotalBattlesWon", "Save_AirBattlesWon", "Save_Bombed",
            "Save_WinsInRow", "Save_ReachedWithoutBattle", "Save_BugsCreated", "Save_BugsLost"};
        for (int i = 0; i < 11; ++i)
            FindProperty(names[i])->SetValue(values[i], 0);
    }
    const cGameInterface* gameInterface = world->GetInterface();
    if (gameInterface == nullptr)
        return;
    for (int i = 0; i < cGameInterface::ChosenSlots; ++i)
    {
        const ciBugButton* button = gameInterface->GetChosenButton(0, i);
        const ceBugInfo* card = button != nullptr ? button->GetBug() : nullptr;
        // An empty slot is written too, as "null" with time 0, so that no card from an earlier
        // save stays behind.
        FindProperty("Save_Bug" + Whole(i))->SetText(card != nullptr ? card->GetClassName() : cString("null"));
        FindProperty("Save_BugTime" + Whole(i))->SetValue(card != nullptr ? card->GetReloadTimer() : 0.0f, 0);
    }
    cProperty* medals = FindProperty("Save_MedalState");
    for (int i = 0; i < cGameInterface::MedalCount; ++i)
    {
        // Being shown outranks being held: 2 for a shown medal, 1 for one held but not shown, 0
        // for neither. The medals share one property, each at its own index.
        const float medalState = gameInterface->IsMedalShown(i) ? 2.0f : gameInterface->HasMedal(i) ? 1.0f : 0.0f;
        medals->SetValue(medalState, i);
    }
}
