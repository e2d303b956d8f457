// The in-game interface's bug slots (the chosen slots that become the buy buttons and the offered
// slots of the bug choice, kept in "Priority" order), the medals earned in a mission, and the two
// ways a mission ends: victory and defeat.
#include "game/screens/GameInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/Text.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/BugButton.h"
#include "game/world/GameWorld.h"

namespace
{
// The medal a victory earns when the own hive is still at a tenth of its points or more.
constexpr int StrongHiveMedal = 2;

float Priority(ceBugInfo* card)
{
    return card->GetProperty("Priority");
}

// The slot the card goes into among n slots kept in ascending priority: right after the last card
// of a lower priority, so it stands before every card of an equal or higher one. n when the last
// slot's card is of a lower priority.
int InsertionSlot(ciBugButton* const* slots, int n, float priority)
{
    int k = n;
    for (int m = n - 1; m >= 0; --m)
    {
        ceBugInfo* held = slots[m]->GetBug();
        if (held != nullptr && Priority(held) < priority)
            break;
        k = m;
    }
    return k;
}

// Moves the cards of slots k to n - 2 up by one (the last slot's card drops out) and puts the card
// into slot k.
void InsertAt(ciBugButton* const* slots, int n, int k, ceBugInfo* card)
{
    for (int m = n - 1; m > k; --m)
        slots[m]->SetBug(slots[m - 1]->GetBug());
    slots[k]->SetBug(card);
}

bool ValidSide(int side)
{
    return side >= 0 && side < cGameInterface::Sides;
}

void PlayEffect(const char* name)
{
    if (g_soundManager != nullptr)
        g_soundManager->PlaySound(name, 1.0f, 0.0f, 1.0f, false);
}
} // namespace

ciBugButton* cGameInterface::InsertChosenBug(int side, ceBugInfo* card)
{
    if (!ValidSide(side) || card == nullptr)
        return nullptr;
    const int k = InsertionSlot(chosenButtons[side], ChosenSlots, Priority(card));
    if (k == ChosenSlots)
        return nullptr;
    InsertAt(chosenButtons[side], ChosenSlots, k, card);
    return chosenButtons[side][k];
}

void cGameInterface::InsertAvailableBug(int side, ceBugInfo* card)
{
    if (!ValidSide(side) || card == nullptr)
        return;
    const int k = InsertionSlot(availableButtons[side], OfferedSlots, Priority(card));
    if (k == OfferedSlots)
        return;
    InsertAt(availableButtons[side], OfferedSlots, k, card);
    for (int m = k; m < OfferedSlots; ++m)
        availableButtons[side][m]->kind = ciBugButton::bb_available;
}

ciBugButton* cGameInterface::ChooseBug(int side, ceBugInfo* card)
{
    if (!ValidSide(side))
        return nullptr;
    for (ciBugButton* slot : chosenButtons[side])
    {
        if (slot->GetBug() == nullptr)
        {
            slot->SetBug(card);
            return slot;
        }
    }
    return nullptr;
}

ciBugButton* cGameInterface::FindAvailableButton(int side, ceBugInfo* card)
{
    if (!ValidSide(side))
        return nullptr;
    for (int m = OfferedSlots - 1; m >= 0; --m)
    {
        if (availableButtons[side][m]->GetBug() == card)
            return availableButtons[side][m];
    }
    return nullptr;
}

bool cGameInterface::IsBugChosen(const ceBugInfo* card) const
{
    for (const ciBugButton* slot : chosenButtons[0])
    {
        if (slot->GetBug() == card)
            return true;
    }
    return false;
}

ciBugButton* cGameInterface::GetChosenButton(int index) const
{
    if (index < 0 || index >= Sides * ChosenSlots)
        return nullptr;
    return chosenButtons[index / ChosenSlots][index % ChosenSlots];
}

bool cGameInterface::MayAwardMedals() const
{
    const cGame* game = cGame::GetGame();
    if (state != hs_playing || game == nullptr || game->IsTwoPlayer())
        return false;
    cLevel* level = game->GetLevel();
    return level != nullptr && !level->IsOfType("menu");
}

void cGameInterface::AwardMedal(int medal)
{
    // The index comes from the game's rules; one outside the ten medals must not reach the flags.
    if (medal < 0 || medal >= MedalCount || medalEarned[medal] || !MayAwardMedals())
        return;
    medalEarned[medal] = true;
}

bool cGameInterface::HasMedal(int medal) const
{
    return medal >= 0 && medal < MedalCount && medalEarned[medal];
}

bool cGameInterface::IsMedalShown(int medal) const
{
    return medal >= 0 && medal < MedalCount && medalBannerTime <= 0.0f && medalShown[medal];
}

void cGameInterface::ShowVictory(const cString& reason)
{
    if (state == hs_over || state == hs_end)
        return;
    PlayEffect("sfx/victory_03");
    won = true;
    const cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    cePlayer* own = world != nullptr ? world->GetPlayer(0) : nullptr;
    if (level != nullptr && own != nullptr && own->GetScaledHiveHealth() >= 1.0f &&
        !level->IsOfType("rescue"))
        AwardMedal(StrongHiveMedal);
    endReasonText->SetText(reason);
    endReasonText->SetStyle(0xC0FFFFC0u, 1, 64.0f, 64.0f, 0.0f, 0xC040FF40u, 0.0f);
    endTitleText->SetText(cInterpreter::GetText("GUI_VICTORY"));
    endTitleText->SetIPosition(0.0f, 688.0f);
    SetState(hs_end);
}

void cGameInterface::ShowDefeat(const cString& reason)
{
    if (state == hs_over || state == hs_end)
        return;
    PlayEffect("sfx/lose_03");
    won = false;
    endReasonText->SetText(reason);
    endReasonText->SetStyle(0xC0FFFF40u, 1, 64.0f, 64.0f, 0.05f, 0xC0FF0000u, 0.0f);
    endTitleText->SetText(cInterpreter::GetText("GUI_DEFEAT"));
    endTitleText->SetIPosition(0.0f, 688.0f);
    SetState(hs_end);
}
