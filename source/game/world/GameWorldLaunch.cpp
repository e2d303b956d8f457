// How bugs come onto the lanes: the world's SpawnBug, which the launches, the level's rules and the
// missions all use, the player's launch from a start of its hive, and the in-game interface's events
// that the world handles itself (start gizmo clicks, the zoom button, the keyboard player's keys).
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "game/Game.h"
#include "game/bugs/Bug.h"
#include "game/entities/GameGizmo.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

namespace
{

// Event codes of the interface.
enum
{
    EventMouseDown = 3,
    EventMouseUp = 4,
    EventWheel = 10,
    EventCharacter = 13
};
constexpr int LeftButton = 0;
constexpr int RightButton = 2;
constexpr int GatherersForMedal = 10;
constexpr int GatherersMedal = 1;

void PlayPlainSound(const char* name, float volume, float pan)
{
    if (g_soundManager != nullptr)
        g_soundManager->PlaySound(name, volume, pan, 1.0f, false);
}

bool CountsGatherers(const cString& className)
{
    return className == "ant" || className == "militant" || className == "bee" || className == "wildbee";
}

// A member that is not a ceBug casts to null and is passed over; a bug counts only while it is in
// play, belongs to player 0 and can gather.
int CountGatherersOfSideZero()
{
    int count = 0;
    const cSearchList& members = g_interpreter->GetGroup("Bugs")->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        auto* bug = dynamic_cast<ceBug*>(static_cast<cModule*>(members.GetAt(i)));
        if (bug != nullptr && bug->IsInPlay() && bug->GetPlayerID() == 0 && bug->CanGather())
            ++count;
    }
    return count;
}

} // namespace

// Returns null, with nothing counted or played, when the start is not found or burns, or when the
// entity made is not a ceBug. A waiting start is not refused here; only LaunchBug checks that.
ceBug* cGameWorld::SpawnBug(const cString& className, int side, int startIndex, bool trapped, bool immediate)
{
    ceStart* start = FindStart(side, startIndex);
    if (start == nullptr || start->IsBurning())
        return nullptr;
    auto* bug = dynamic_cast<ceBug*>(SpawnEntity(className, "BUG"));
    if (bug == nullptr)
        return nullptr;
    // A trapped bug belongs to player 0 whichever side its start is on.
    bug->SetPlayerID(trapped ? 0 : side);
    bug->SetPosition(start->GetPosition());
    bug->SetDirection(start->GetDirection());
    bug->SetWaypoints(start);
    // The start is told only once a bug exists, so a failed spawn leaves it as it was.
    start->OnBugLaunched();
    if (trapped)
    {
        bug->SetState(bs_trapped);
        bug->SetReturning(true);
        bug->AdvanceWaypoints(2);
    }
    cGame* game = cGame::GetGame();
    // Side 0 is heard from the left and any other side from the right; immediate spawns and menu
    // levels stay silent.
    if (!immediate && !(game != nullptr && game->IsMenuLevel()))
        PlayPlainSound("sfx/bugstart_01", 0.5f, side == 0 ? -0.5f : 0.5f);
    // The 1 adds the bug being made to the count: with nine counted, 1 + 9 reaches 10 and the
    // medal is awarded.
    if (CountsGatherers(className) && 1 + CountGatherersOfSideZero() >= GatherersForMedal)
        gameInterface->AwardMedal(GatherersMedal);
    // The tally follows the side of the start, not the bug's player ID, and every side other than
    // 0 maps to player 1.
    cePlayer* owner = GetPlayer(side == 0 ? 0 : 1);
    if (owner != nullptr)
        ++owner->bugsCreated;
    bug->SetBugClass(className, !immediate);
    return bug;
}

// Both player and start must be non-null, as neither is tested here; OnEvent and HandleStartKey
// check them before calling.
void cGameWorld::LaunchBug(cePlayer* player, int side, ceStart* start)
{
    if (start->IsBurning() || start->IsWaiting())
    {
        PlayPlainSound("sfx/menu_wrong_01", 0.6f, 0.0f);
        return;
    }
    ceBugInfo* card = player->GetSelectedBugInfo();
    if (card == nullptr)
        return;
    // A launch that makes no bug costs nothing: the card stays chosen and does not reload.
    if (SpawnBug(card->GetClassName(), side, static_cast<int>(start->GetProperty("Index")), false, false) == nullptr)
        return;
    // The card pays and reloads only after the spawn has succeeded. Clearing the choice last means
    // the next launch needs a card chosen again.
    card->StartReload();
    player->AddNectar(-static_cast<int>(card->GetProperty("Price")));
    player->SetSelectedBugInfo(nullptr);
    cGame* game = cGame::GetGame();
    if (game != nullptr && game->GetLevel() != nullptr)
        game->GetLevel()->Interact();
}

// With two players the mouse plays player 1, because the keys of HandleStartKey play player 0.
// MouseSide must follow the same rule.
cePlayer* cGameWorld::MousePlayer() const
{
    cGame* game = cGame::GetGame();
    return game != nullptr && game->IsTwoPlayer() ? player1 : player0;
}

int cGameWorld::MouseSide() const
{
    cGame* game = cGame::GetGame();
    return game != nullptr && game->IsTwoPlayer() ? 1 : 0;
}

void cGameWorld::OnEvent(cInterfaceObject* sender, int code, int userId, float a, float b, cInterfaceObject* param)
{
    if (userId != 0)
        return;
    cePlayer* mouse = MousePlayer();
    // The same argument carries the button for mouse events and the character code for
    // EventCharacter.
    const int button = static_cast<int>(a);
    if (code == EventMouseDown)
    {
        auto* gizmo = hoveredEntity != nullptr && hoveredEntity->GetType() == "GAMEGIZMO"
                          ? static_cast<ceGameGizmo*>(hoveredEntity)
                          : nullptr;
        ceStart* start = gizmo != nullptr ? gizmo->GetTarget() : nullptr;
        const bool ownStart = start != nullptr && (MouseSide() == 0 ? start->GetSideId() == 0 : start->GetSideId() != 0);
        // A right press starts the zoom only when no card is chosen; with one chosen, the release
        // just drops it.
        if (button == LeftButton && ownStart && mouse != nullptr)
            LaunchBug(mouse, start->GetSideId(), start);
        else if (button == RightButton && mouse != nullptr && mouse->GetSelectedBugInfo() == nullptr)
            zoomHeld = true;
        return;
    }
    if (code == EventMouseUp)
    {
        if (button == RightButton)
        {
            if (mouse != nullptr)
                mouse->SetSelectedBugInfo(nullptr);
            zoomHeld = false;
        }
        return;
    }
    if (code == EventWheel)
        return;
    cGame* game = cGame::GetGame();
    // The character still goes on to the interface after the start keys have seen it.
    if (code == EventCharacter && game != nullptr && game->IsTwoPlayer())
        HandleStartKey(static_cast<int>(a));
    gameInterface->OnEvent(sender, code, 0, a, b, param);
}

void cGameWorld::HandleStartKey(int character)
{
    // Lower case becomes upper case: 'c' is 99, and 99 - 32 gives 67, 'C', which is index 2 below.
    if (character >= 'a' && character <= 'd')
        character -= 32;
    if (character == ' ' && player0 != nullptr)
        player0->SetSelectedBugInfo(nullptr);
    if (character < 'A' || character > 'D')
        return;
    const int index = character - 'A';
    const cSearchList& gizmos = g_interpreter->GetGroup("GameGizmos")->GetMembers();
    for (int i = 0; i < gizmos.GetCount(); ++i)
    {
        auto* gizmo = dynamic_cast<ceGameGizmo*>(static_cast<cModule*>(gizmos.GetAt(i)));
        ceStart* start = gizmo != nullptr ? gizmo->GetTarget() : nullptr;
        if (start == nullptr || start->GetIndex() != index || start->GetSideId() != 0)
            continue;
        // A successful launch clears the choice, so a later gizmo that also matches launches
        // nothing.
        if (player0 != nullptr && player0->GetSelectedBugInfo() != nullptr)
            LaunchBug(player0, 0, start);
    }
}
