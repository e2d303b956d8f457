// The in-game interface's state, medals and victory, and the record of the calls it was given.
#include "game/screens/GameInterface.h"

#include "engine/core/SoundManager.h"
#include "game/Game.h"
#include "game/level/Level.h"

#include <cstdio>


// The null test stands before IsTwoPlayer, so without a game the answer is false and nothing is
// dereferenced.
bool cGameInterface::MayAwardMedals() const
{
    const cGame* game = cGame::GetGame();
    if (state != hs_playing || game == nullptr || game->IsTwoPlayer())
        return false;
    cLevel* level = game->GetLevel();
    return level != nullptr && !(level->GetStringProperty("Type") == "menu");
}

void cGameInterface::AwardMedal(int medal)
{
    // Two 32-bit ints take at most 11 characters each; with comma, newline and terminator that
    // makes 25, so nothing is cut.
    char call[32];
    std::snprintf(call, sizeof(call), "%d,%d\n", medal, state);
    // Recorded before the checks, so refused calls are kept too: medal 12 in state 4 adds "12,4"
    // but sets no flag.
    medalCalls += call;
    if (medal < 0 || medal >= MedalCount || !MayAwardMedals())
        return;
    medalEarned[medal] = true;
}

bool cGameInterface::HasMedal(int medal) const
{
    // The range tests come first and keep a bad index off the array.
    return medal >= 0 && medal < MedalCount && medalEarned[medal];
}

bool cGameInterface::IsMedalShown(int medal) const
{
    return HasMedal(medal);
}

void cGameInterface::ShowVictory(const cString& text)
{
    // The first ending stands: a later call plays no sound and adds no line.
    if (state == hs_over || state == hs_end)
        return;
    if (g_soundManager != nullptr)
        g_soundManager->PlaySound("sfx/victory_03", 1.0f, 0.0f, 1.0f, false);
    victories += text;
    victories += '\n';
    won = true;
    // Comes last, so won is already set when hs_end is entered.
    SetState(hs_end);
}

ciBugButton* cGameInterface::ChooseBug(int /*side*/, ceBugInfo* /*card*/)
{
    return nullptr;
}

ciBugButton* cGameInterface::FindAvailableButton(int /*side*/, ceBugInfo* /*card*/)
{
    return nullptr;
}

void cGameInterface::OnEvent(cInterfaceObject* /*sender*/, int /*code*/, int /*userId*/, float /*a*/, float /*b*/,
                             cInterfaceObject* /*param*/)
{
}
