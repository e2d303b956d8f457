// The bug choice of a mission's first playing frame: each side's chosen slots are filled from its
// player's bug cards. Eight kinds or fewer are all taken; with more the "ant" is fixed and the rest
// are offered in the choice panel, or, in a two-player "multirandom" level, both sides get the "ant"
// and the same seven kinds drawn at random. A resumed mission gets back the kinds it had. Every frame
// the selection mark and the keyboard player's key labels are kept up to date.
#include "game/screens/GameInterface.h"

#include "engine/gui/Button.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/BugButton.h"
#include "game/world/GameWorld.h"

namespace
{
// Kinds drawn besides the "ant" in a "multirandom" level.
constexpr int DrawnKinds = cGameInterface::ChosenSlots - 1;
// A draw moves the cursor over the cards by at most this many steps.
constexpr std::uint32_t DrawSteps = 255;

// The player's bug cards, in its child-list order.
std::vector<ceBugInfo*> CardsOf(cePlayer* player)
{
    std::vector<ceBugInfo*> cards;
    const cSearchList& children = player->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        cModule* child = static_cast<cModule*>(children.GetAt(i));
        if (child->GetType() == "BUGINFO")
            cards.push_back(static_cast<ceBugInfo*>(child));
    }
    return cards;
}

bool IsAnt(const ceBugInfo* card)
{
    return card->GetClassName() == "ant";
}

cString Numbered(const char* name, int i)
{
    return cString(name) + cString(i, 1);
}
} // namespace

void cGameInterface::FillBugChoice(int side)
{
    const cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    cePlayer* player = world != nullptr && game->GetLevel() != nullptr ? world->GetPlayer(side) : nullptr;
    if (player == nullptr)
        return;
    if (!bugsChosen && state == hs_playing)
        FillChosenSlots(side, player);
    MarkSelection(side, player);
}

void cGameInterface::FillChosenSlots(int side, cePlayer* player)
{
    const cGame* game = cGame::GetGame();
    cLevel* level = game->GetLevel();
    const std::vector<ceBugInfo*> cards = CardsOf(player);
    if (level->IsFromSave())
    {
        if (side == 0)
            RestoreChosenBugs(cards, level);
        return;
    }
    for (ceBugInfo* card : cards)
        InsertChosenBug(side, card);
    if (cards.size() <= static_cast<std::size_t>(ChosenSlots))
        return;
    cGameWorld* world = game->GetWorld();
    if (!level->IsOfType("multirandom"))
    {
        EmptyChosenSlots(side);
        for (ceBugInfo* card : cards)
        {
            if (!IsAnt(card))
                InsertAvailableBug(side, card);
            else if (ciBugButton* slot = InsertChosenBug(side, card))
                slot->kind = ciBugButton::bb_chosen;
        }
        if (world->GetPlayer(1) == nullptr || side == 1)
            SetState(hs_choosebugs);
    }
    else if (side == 1)
        DrawRandomBugs(CardsOf(world->GetPlayer(0)), cards);
}

void cGameInterface::RestoreChosenBugs(const std::vector<ceBugInfo*>& cards, cLevel* level)
{
    for (ceBugInfo* card : cards)
    {
        for (int i = 0; i < ChosenSlots; ++i)
        {
            if (!(level->GetStringProperty(Numbered("Save_Bug", i)) == card->GetClassName()))
                continue;
            // A save that names more kinds than the slots take leaves the rest out.
            if (ciBugButton* slot = InsertChosenBug(0, card))
                slot->GetBug()->SetReloadTimer(level->GetProperty(Numbered("Save_BugTime", i)));
        }
    }
}

void cGameInterface::EmptyChosenSlots(int side)
{
    for (ciBugButton* slot : chosenButtons[side])
    {
        slot->SetBug(nullptr);
        slot->Invalidate();
    }
}

void cGameInterface::DrawRandomBugs(const std::vector<ceBugInfo*>& own, const std::vector<ceBugInfo*>& other)
{
    EmptyChosenSlots(0);
    EmptyChosenSlots(1);
    for (ceBugInfo* card : own)
    {
        if (IsAnt(card))
            InsertChosenBug(0, card);
    }
    for (ceBugInfo* card : other)
    {
        if (IsAnt(card))
            InsertChosenBug(1, card);
    }
    // The cursor starts past the last card; a step beyond the last lands on the first.
    const int count = static_cast<int>(own.size());
    int cursor = count;
    int drawn = 0;
    while (drawn < DrawnKinds && HasUnchosenCard(own))
    {
        randomSeed = randomSeed * 69069u + 1u;
        const std::uint32_t steps = (randomSeed >> 1) % DrawSteps;
        for (std::uint32_t n = 0; n < steps; ++n)
            cursor = cursor >= count - 1 ? 0 : cursor + 1;
        ceBugInfo* candidate = cursor < count ? own[cursor] : nullptr;
        if (candidate == nullptr || IsBugChosen(candidate))
            continue;
        InsertChosenBug(0, candidate);
        for (ceBugInfo* card : other)
        {
            if (card->GetClassName() == candidate->GetClassName())
                InsertChosenBug(1, card);
        }
        ++drawn;
    }
}

bool cGameInterface::HasUnchosenCard(const std::vector<ceBugInfo*>& cards) const
{
    for (const ceBugInfo* card : cards)
    {
        if (!IsBugChosen(card))
            return true;
    }
    return false;
}

void cGameInterface::MarkSelection(int side, cePlayer* player)
{
    const bool keyboard = side == 0 && cGame::GetGame()->IsTwoPlayer();
    for (int i = 0; i < ChosenSlots; ++i)
    {
        ciBugButton* slot = chosenButtons[side][i];
        // The mark of the buy button whose bug was just launched goes out.
        if (player->GetSelectedBugInfo() == nullptr && !slot->IsPressed())
        {
            slot->Uncheck();
            slot->Invalidate();
        }
        slot->SetPassThrough(keyboard);
        const char digit[2] = {static_cast<char>('1' + i), '\0'};
        slot->SetText(keyboard ? digit : "");
    }
    for (int i = 0; i < OfferedSlots; ++i)
    {
        ciBugButton* offered = availableButtons[side][i];
        offered->SetPassThrough(keyboard);
        const char letter[2] = {static_cast<char>('A' + i), '\0'};
        offered->SetText(keyboard ? letter : "");
    }
    readyButtons[side]->SetPassThrough(keyboard);
}
