// The rules that end a mission, tested once per playing frame: in a two-player game the hives and
// the clock decide between the two players; against the level, the level's kind decides what wins,
// and a fallen own hive loses every kind of mission. Victory and defeat take effect once, so of the
// rules that fire in one frame only the first counts.
#include "game/screens/GameInterface.h"

#include "engine/core/Interpreter.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/world/GameWorld.h"

namespace
{
// What the loser of a two-player game whose time ran out loses of its hive.
constexpr float TimeUpDamage = 10.0f;
} // namespace

void cGameInterface::ApplyMissionEndRules()
{
    const cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    cePlayer* own = world != nullptr ? world->GetPlayer(0) : nullptr;
    if (state != hs_playing || own == nullptr || game->GetLevel() == nullptr)
        return;
    if (cePlayer* other = world->GetPlayer(1))
        EndTwoPlayerGame(own, other);
    else
        EndGameAgainstLevel(own);
}

cString cGameInterface::WinnerLine(int side) const
{
    cProfile* profile = cGame::GetGame()->GetProfile(side);
    const cString name = profile != nullptr ? profile->GetStringProperty("PlayerName") : cString("");
    return name + " " + cInterpreter::GetText("GUI_SYWINS");
}

void cGameInterface::EndTwoPlayerGame(cePlayer* own, cePlayer* other)
{
    if (own->GetHiveHealth() <= 0.0f)
    {
        ShowVictory(WinnerLine(1));
        won = false;
    }
    if (other->GetHiveHealth() <= 0.0f)
        ShowVictory(WinnerLine(0));
    if (cGame::GetGame()->GetLevel()->GetProperty("DefenseTime") > 0.0f)
        return;
    // Time is up: the stronger hive wins, and the loser's bar visibly drops.
    if (other->GetHiveHealth() > own->GetHiveHealth())
    {
        own->DamageHive(TimeUpDamage);
        ShowVictory(WinnerLine(1));
        won = false;
    }
    else if (own->GetHiveHealth() > other->GetHiveHealth())
    {
        other->DamageHive(TimeUpDamage);
        ShowVictory(WinnerLine(0));
    }
    else
        ShowDefeat(cInterpreter::GetText("GUI_TIMEUP"));
}

void cGameInterface::EndGameAgainstLevel(cePlayer* own)
{
    cLevel* level = cGame::GetGame()->GetLevel();
    const cString type = level->GetStringProperty("Type");
    const bool timeUp = level->GetProperty("DefenseTime") <= 0.0f;
    const bool baseDown = level->GetEnemyBaseHP() <= 0.0f;
    if (type == "gather")
    {
        if (static_cast<float>(own->GetNectarCount()) >= level->GetProperty("GoalNectar"))
            ShowVictory(cInterpreter::GetText("GUI_MISSIONCOMPLETE"));
    }
    else if (type == "battle")
    {
        if (baseDown)
            ShowVictory(cInterpreter::GetText("GUI_ENEMYDESTROYED"));
    }
    else if (type == "defense")
    {
        if (timeUp || baseDown)
            ShowVictory(cInterpreter::GetText("GUI_SURVIVED"));
    }
    else if (type == "rescue")
    {
        if (timeUp)
            ShowDefeat(cInterpreter::GetText("GUI_TIMEUP"));
    }
    if (own->GetHiveHealth() <= 0.0f)
        ShowDefeat(cInterpreter::GetText("GUI_PLDESTROYED"));
}
