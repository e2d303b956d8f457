// The in-game interface's states: what entering each one slides, fades, shows and hides, the world's
// pause, and the follow-up state armed with a delay that the frame counts down.
#include "game/screens/GameInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/world/GameWorld.h"

namespace
{
// Runs the interface as a state machine: SetState calls the entry step of the new state, which
// starts slides and fades and may arm a follow-up in nextState and nextStateDelay, and RunFollowUp
// counts that delay down and enters the follow-up. A new mission thus passes from intro through
// fade and intro end to playing, the bug choice leads to its paused form, and the end leads to
// over. The paused choice arms nothing and waits for input. Entry steps also pause or release the
// world, so a new state has to settle both the delay and the pause.
constexpr std::uint32_t Clear = 0x00000000u;
constexpr std::uint32_t ChoiceTitleTop = 0xCFFFFFC0u;
constexpr std::uint32_t ChoiceTitleBottom = 0xCFFFC080u;

// Asked again at each entry, so the slides aim at the current width even if it has changed since
// the items were built.
int GuiWidthNow()
{
    return g_renderer != nullptr ? g_renderer->GetGuiWidth() : 0;
}

bool IsTwoPlayerGame()
{
    const cGame* game = cGame::GetGame();
    return game != nullptr && game->IsTwoPlayer();
}

// Null without a game, and possibly without a level, so callers test the result before using it.
cLevel* CurrentLevel()
{
    const cGame* game = cGame::GetGame();
    return game != nullptr ? game->GetLevel() : nullptr;
}

// Without a game or a world the call does nothing, so states can be entered before a world exists.
void PauseWorld(bool on)
{
    const cGame* game = cGame::GetGame();
    if (game != nullptr && game->GetWorld() != nullptr)
        game->GetWorld()->SetPaused(on);
}

// The profile's name and a comma before the localised word; a slot without a profile gives no name.
cString PlayerLabel(int slot, const char* word)
{
    const cGame* game = cGame::GetGame();
    cProfile* profile = game != nullptr ? game->GetProfile(slot) : nullptr;
    cString text = profile != nullptr ? profile->GetStringProperty("PlayerName") : cString("");
    // The comma is added even when the name is empty, so such a label begins with ", ".
    text += ", ";
    text += cInterpreter::GetText(word);
    return text;
}

// Slot 0 lies at 96 and slot 7 at 936, the rows in which BuildChoice placed the buttons; slides
// that use this stay level.
float SlotY(int slot)
{
    return 96.0f + 120.0f * slot;
}
} // namespace

void cGameInterface::SetState(int newState)
{
    // Entering the current state again would restart its slides and its follow-up delay, so it is
    // ignored.
    if (newState == state)
        return;
    switch (newState)
    {
    case hs_hidden:
    case hs_over:
        EnterHiddenOrOver();
        break;
    case hs_intro:
        EnterIntro();
        break;
    case hs_introfade:
        EnterIntroFade();
        break;
    case hs_introend:
        EnterIntroEnd();
        break;
    case hs_playing:
        EnterPlaying();
        break;
    case hs_choosebugs:
        EnterChooseBugs();
        break;
    case hs_choosepaused:
        EnterChoosePaused();
        break;
    case hs_end:
        EnterEnd();
        break;
    // A state without an entry step is still stored below; it just starts nothing.
    default:
        break;
    }
    // Stored after the entry step, so during that step state still holds the state being left.
    state = newState;
}

// Counts the armed delay down by the frame's step and enters the follow-up when it runs out.
void cGameInterface::RunFollowUp(float step)
{
    // A delay of 0 arms nothing: the state left by a follow-up is not entered again later.
    if (nextStateDelay != 0.0f)
    {
        nextStateDelay -= step;
        // When the end comes due during a banner, the delay is set anew: with 6.0 left on the
        // banner it becomes 6.1. The test repeats when that runs out, so a further banner started
        // meanwhile is waited for as well.
        if (nextStateDelay <= 0.0f)
        {
            // The end waits for a running medal banner.
            if (nextState == hs_over && medalBannerTime > 0.0f)
                nextStateDelay = medalBannerTime + 0.1f;
            else
            {
                // Cleared before SetState, because the entry step may arm a delay of its own;
                // clearing it afterwards would break the chain after its first link.
                nextStateDelay = 0.0f;
                SetState(nextState);
            }
        }
    }
    // The choice keeps the world paused whatever unpaused it meanwhile.
    if (state == hs_choosepaused)
        PauseWorld(true);
}

// A y of 0 shows the panels and -250 hides them above the screen. In a one-player game the second
// panel is left where it is.
void cGameInterface::SlideTopPanels(float y)
{
    topPanel[0]->MoveTo(0.0f, y, 1.6f, 1.0f, false);
    if (IsTwoPlayerGame())
        topPanel[1]->MoveTo(static_cast<float>(GuiWidthNow() - 512), y, 1.6f, 1.0f, false);
}

// Sends one side's offered buttons, ready button and panel back to the places BuildChoice gave
// them, so the next choice slides in from there.
void cGameInterface::SlideChoiceAway(int side, int w)
{
    const float buttonX = static_cast<float>(w / 2 - 60);
    for (ciBugButton* button : availableButtons[side])
        button->MoveTo(buttonX, 1320.0f, 0.5f, 0.0f, true);
    readyButtons[side]->MoveTo(buttonX, 1320.0f, 0.5f, 0.0f, true);
    choicePanel[side]->FadeTo(Clear, 1.0f);
    choiceTitle[side]->FadeColors(Clear, Clear, 1.0f);
    choicePanel[side]->MoveTo(static_cast<float>(w / 2 - 248), 1320.0f, 0.5f, 0.0f, true);
}

// Serves both the hidden and the finished interface: stops the banner and the follow-up, sends the
// panels and buttons out and pauses the world.
void cGameInterface::EnterHiddenOrOver()
{
    const int w = GuiWidthNow();
    // Ends a running banner at once. Without this it would go on counting, since UpdateMedalBanner
    // runs any banner with time left, whatever the state.
    medalBannerTime = 0.0f;
    medalImage->SetActive(false);
    medalNameText->SetActive(false);
    medalCauseText->SetActive(false);
    // Disarms a follow-up still pending from the state being left, which would otherwise bring the
    // interface back out of hiding.
    nextStateDelay = 0.0f;
    hintText->SetText("");
    SetTooltip("");
    endTitleText->FadeColors(0x00FFFF80u, 0x00FFFFFFu, 1.0f);
    if (IsTwoPlayerGame())
    {
        playerLabel[0]->FadeColors(Clear, Clear, 1.5f);
        playerLabel[1]->FadeColors(Clear, Clear, 1.5f);
    }
    SlideTopPanels(-250.0f);
    endReasonText->MoveTo(0.0f, -250.0f, 1.0f, 0.0f, true);
    for (int i = 0; i < ChosenSlots; ++i)
    {
        chosenButtons[0][i]->MoveTo(-192.0f, SlotY(i), 1.0f, 0.0f, true);
        // Side 1's slots are sent out in one-player games too, where they already wait at this
        // place.
        chosenButtons[1][i]->MoveTo(static_cast<float>(w + 72), SlotY(i), 1.0f, 0.0f, true);
    }
    for (int side = 0; side < Sides; ++side)
        SlideChoiceAway(side, w);
    readyButtons[0]->MoveTo(static_cast<float>(w / 2 - 60), 1320.0f, 1.0f, 0.0f, true);
    hivePanel->MoveTo(-16.0f, 1328.0f, 1.0f, 0.0f, true);
    enemyHivePanel->MoveTo(static_cast<float>(w - 356), 1328.0f, 1.0f, 0.0f, true);
    bannerText->MoveTo(16.0f, -250.0f, 1.0f, 0.0f, true);
    // The world stands still from here until EnterPlaying releases it.
    PauseWorld(true);
}

// Prepares a mission: clears or restores the medals, makes the banner invisible, and sets the
// counters and bars to their starting values.
void cGameInterface::EnterIntro()
{
    // The path for a new mission; a resumed one overrides it below. With the delays of 2.0, 1.0
    // and 0.1 a new mission starts playing after about 3.1, a resumed one after about 2.1.
    nextState = hs_introfade;
    for (int i = 0; i < MedalCount; ++i)
        medalEarned[i] = medalShown[i] = false;
    cLevel* level = CurrentLevel();
    if (level != nullptr && level->IsFromSave())
    {
        // A resumed mission skips the title and keeps the medals it had: 2 earned and announced,
        // 1 earned with its banner still to come.
        nextState = hs_introend;
        for (int i = 0; i < MedalCount; ++i)
        {
            // A saved value other than 1 or 2 leaves both flags false, so the medal can still be
            // earned.
            const float v = level->GetProperty("Save_MedalState", i);
            medalEarned[i] = v == 2.0f || v == 1.0f;
            medalShown[i] = v == 2.0f;
        }
    }
    nextStateDelay = 2.0f;
    const float w = static_cast<float>(GuiWidthNow());
    // Both colours have alpha 0, so the banner waits unseen in the middle until EnterIntroEnd
    // fades it in.
    bannerText->SetStyle(0x00FFFFC0u, 1, 56.0f, 64.0f, 0.0f, 0x00FFC080u, 0.0f);
    bannerText->SetRect(0.0f, 412.0f, w, 256.0f);
    bannerText->MoveTo(0.0f, 412.0f, 0.1f, 0.0f, false);
    const cGame* game = cGame::GetGame();
    for (int side = 0; side < Sides; ++side)
    {
        // Set to 0 first, so a side without a player does not keep the counts of the last mission.
        shownNectar[side] = shownEssence[side] = 0;
        cePlayer* player = game != nullptr && game->GetWorld() != nullptr ? game->GetWorld()->GetPlayer(side) : nullptr;
        if (player == nullptr)
            continue;
        // The counters start at the players' values instead of counting up to them.
        shownNectar[side] = static_cast<int>(player->GetProperty("NectarCount"));
        shownEssence[side] = static_cast<int>(player->GetProperty("EssenceCount"));
    }
    hiveBarFill = enemyHiveBarFill = 0.0f;
    hintText->SetText("");
    SetTooltip("");
    panelsShown = false;
    // EnterEnd picks the title's colour by this flag, so the result of the last mission must not
    // carry over.
    won = false;
}

void cGameInterface::EnterIntroFade()
{
    nextStateDelay = 1.0f;
    nextState = hs_introend;
    endTitleText->FadeColors(0xCFFFFFFFu, 0x40FFFFFFu, 1.0f);
}

void cGameInterface::EnterIntroEnd()
{
    nextState = hs_playing;
    nextStateDelay = 0.1f;
    cLevel* level = CurrentLevel();
    // A resumed mission puts the banner straight at the place to which EnterPlaying moves it, so
    // it does not travel there from the middle.
    if (level != nullptr && level->IsFromSave())
        bannerText->SetIPosition(16.0f, 0.0f);
    bannerText->FadeColors(0xCFFFFFC0u, 0xCFFFC080u, 2.0f);
}

// Brings in the panels and buy buttons, sends the choice away and lets the world run. It is
// reached from the intro as well as from the choice, so it clears up after both.
void cGameInterface::EnterPlaying()
{
    const int w = GuiWidthNow();
    const bool twoPlayer = IsTwoPlayerGame();
    // Play started early from the choice (its keys work while it slides in) must not fall back
    // into the paused choice when that follow-up comes due.
    nextStateDelay = 0.0f;
    endTitleText->FadeColors(0x00FFFF80u, 0x00FFFFFFu, 3.0f);
    SlideTopPanels(0.0f);
    if (twoPlayer)
    {
        playerLabel[0]->SetText(PlayerLabel(0, "GUI_KEYBOARD"));
        playerLabel[1]->SetText(PlayerLabel(1, "GUI_MOUSE"));
        playerLabel[0]->SetActive(true);
        playerLabel[1]->SetActive(true);
        playerLabel[0]->FadeColors(0xFFA0FFFFu, 0xFF2040FFu, 2.5f);
        playerLabel[1]->FadeColors(0xFFFFFFA0u, 0xFFFF4020u, 2.5f);
    }
    else
    {
        // Hides labels that an earlier two-player game may have left active.
        playerLabel[0]->SetActive(false);
        playerLabel[1]->SetActive(false);
    }
    for (int i = 0; i < ChosenSlots; ++i)
    {
        // The first slot starts after 2.6 and the eighth after 4.0, just as the hive panels begin
        // to rise.
        const float delay = 2.6f + 0.2f * i;
        chosenButtons[0][i]->MoveTo(16.0f, SlotY(i), 0.5f, delay, false);
        chosenButtons[0][i]->kind = ciBugButton::bb_buy;
        // One player: side 1's slots wait just off the right edge and keep their kind.
        chosenButtons[1][i]->MoveTo(static_cast<float>(twoPlayer ? w - 136 : w + 72), SlotY(i), 0.5f, delay, false);
        if (twoPlayer)
            chosenButtons[1][i]->kind = ciBugButton::bb_buy;
    }
    for (int side = 0; side < Sides; ++side)
        SlideChoiceAway(side, w);
    hivePanel->MoveTo(-16.0f, 1088.0f, 1.0f, 4.0f, false);
    cLevel* level = CurrentLevel();
    // The enemy's panel comes up only while the enemy base has less than 10.1; otherwise it stays
    // below the screen. EnterChooseBugs makes the same test, so keep the two alike.
    if (level != nullptr && level->GetEnemyBaseHP() < 10.1f)
        enemyHivePanel->MoveTo(static_cast<float>(w - 356), 1088.0f, 1.0f, 4.0f, false);
    bannerText->MoveTo(16.0f, 0.0f, 1.0f, 2.0f, false);
    PauseWorld(false);
}

// Slides the choice in while the world's pause is left as it was; the pause follows with
// hs_choosepaused.
void cGameInterface::EnterChooseBugs()
{
    const int w = GuiWidthNow();
    const bool twoPlayer = IsTwoPlayerGame();
    endTitleText->FadeColors(0x00FFFF80u, 0x00FFFFFFu, 3.0f);
    SlideTopPanels(0.0f);
    // The same 3.5 after which the offered and ready buttons start to slide, so the pause and the
    // fade-in of the panel begin with them.
    nextStateDelay = 3.5f;
    nextState = hs_choosepaused;
    // The sides' panels, slots, offered buttons (four columns of five rows, the last of three) and
    // ready buttons, each side at its own x.
    const int sides = twoPlayer ? Sides : 1;
    for (int side = 0; side < sides; ++side)
    {
        const float panelX = side == 0 ? 226.0f : static_cast<float>(w - 738);
        const float slotX = side == 0 ? 16.0f : static_cast<float>(w - 136);
        const float offeredX = side == 0 ? 256.0f : static_cast<float>(w - 709);
        const float readyX = side == 0 ? 592.0f : static_cast<float>(w - 373);
        choicePanel[side]->MoveTo(panelX, 224.0f, 0.5f, 3.0f, false);
        for (int i = 0; i < ChosenSlots; ++i)
            chosenButtons[side][i]->MoveTo(slotX, SlotY(i), 0.5f, 3.2f + 0.2f * i, false);
        // Column is i % 4 and row is i / 4. The last button, 18, lands in column 2 of row 4, on
        // side 0 at x 256 + 224 = 480 and y 336 + 480 = 816. The ready button takes the free cell
        // beside it, at 256 + 336 = 592.
        for (int i = 0; i < 19; ++i)
            availableButtons[side][i]->MoveTo(offeredX + 112.0f * (i % 4), 336.0f + 120.0f * (i / 4), 0.5f, 3.5f,
                                              false);
        readyButtons[side]->MoveTo(readyX, 816.0f, 0.5f, 3.5f, false);
        // A tick left from the last choice would count as ready in OnEvent and could start play
        // before that player has chosen.
        readyButtons[side]->Uncheck();
        readyButtons[side]->Invalidate();
    }
    if (twoPlayer)
    {
        for (int side = 0; side < Sides; ++side)
        {
            // With two players each button has to keep its state, because play starts only once
            // both are checked.
            readyButtons[side]->SetType(cButton::TypeCheck);
            readyButtons[side]->SetText(cInterpreter::GetText("GUI_READY"));
            readyButtons[side]->Invalidate();
        }
        choiceTitle[0]->SetText(PlayerLabel(0, "GUI_KEYBOARD"));
        choiceTitle[1]->SetText(PlayerLabel(1, "GUI_MOUSE"));
        spaceHint->SetActive(true);
    }
    else
    {
        // The space key works as a ready button only in two-player games, so the hint is hidden
        // here.
        spaceHint->SetActive(false);
        readyButtons[0]->SetType(cButton::TypePush);
        readyButtons[0]->SetText(cInterpreter::GetText("GUI_START"));
    }
    hivePanel->MoveTo(-16.0f, 1088.0f, 1.0f, 4.0f, false);
    cLevel* level = CurrentLevel();
    if (level != nullptr && level->GetEnemyBaseHP() < 10.1f)
        enemyHivePanel->MoveTo(static_cast<float>(w - 356), 1088.0f, 1.0f, 4.0f, false);
    bannerText->MoveTo(16.0f, 0.0f, 1.0f, 3.0f, false);
}

// Holds the world and fades in the panels and titles. No follow-up is armed: the state lasts until
// OnEvent starts play or another state is set.
void cGameInterface::EnterChoosePaused()
{
    PauseWorld(true);
    for (int side = IsTwoPlayerGame() ? 1 : 0; side >= 0; --side)
    {
        choicePanel[side]->FadeTo(0xE0FFFFFFu, 1.0f);
        choiceTitle[side]->FadeColors(ChoiceTitleTop, ChoiceTitleBottom, 1.5f);
    }
}

// Trades the banner at the top for the reason the mission ended. The world is not paused here;
// that happens on entering hs_over.
void cGameInterface::EnterEnd()
{
    endReasonText->MoveTo(0.0f, 0.0f, 1.6f, 0.0f, false);
    bannerText->MoveTo(0.0f, -250.0f, 1.6f, 0.0f, true);
    // Greenish for a win, orange for a loss. A two-player game shows no such title, as its reason
    // line already names the winner.
    if (!IsTwoPlayerGame())
        endTitleText->FadeColors(won ? 0xCF80FF80u : 0xCFFFCF80u, 0xFFFFFFFFu, 2.0f);
    // RunMedalBanner also reads this value and runs a banner at double speed while it is set.
    nextState = hs_over;
    nextStateDelay = 4.0f;
}
