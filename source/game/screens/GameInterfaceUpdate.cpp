// The in-game interface's frame: the follow-up timer, the title and objective lines, the nectar and
// essence counters that count towards the players' values, the bug counts, the hive bars and the
// picture of the bug about to be launched. While the load screen is up the interface stays still and
// out of the input: a world load on the job thread rewrites its items then.
#include "game/screens/GameInterface.h"

#include "base/Matrix4.h"
#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/world/GameWorld.h"

#include <algorithm>

namespace
{
constexpr float Pi = 3.14159265f;
// The nectar display stops here: with 1200 nectar it climbs to 999 and stays, and since it counts
// down only when it is above the real value, it does not move again until the player has fewer
// than 999.
constexpr int CounterCap = 999;
constexpr float CountInterval = 0.1f;
constexpr float IconRestSize = 32.0f;
constexpr float HiveBarWidth = 238.0f;
constexpr std::uint32_t BarSteady = 0xFFFFC060u;
constexpr std::uint32_t BarTextSteady = 0xC0FFC080u;
constexpr std::uint32_t BarTextTop = 0xC0FFFFC0u;
constexpr std::uint32_t BackSteady = 0x80606060u;
constexpr std::uint32_t WeakRed = 0xC0FF0000u;

void PlayEffect(const char* name, float volume, float speed)
{
    if (g_soundManager != nullptr)
        g_soundManager->PlaySound(name, volume, 0.0f, speed, false);
}

// m:ss of a whole number of seconds.
cString ClockText(int seconds)
{
    cString text(seconds / 60, 1);
    text += ":";
    text += cString(seconds % 60, -2);
    return text;
}

void TurnSprite(cSprite* sprite, float angle)
{
    cMatrix4 matrix;
    float* local = sprite->GetLocalMatrix();
    std::copy(local, local + 16, matrix.m);
    matrix.RotateZ(angle);
    std::copy(matrix.m, matrix.m + 16, local);
}

// The bar's colour and its text's bottom colour: redder while it falls, greener while it rises.
void ColourBar(ciImagePanel* bar, cText* text, float fill, float target)
{
    // The weight grows with the distance still to go and is full at a gap of 0.2: a fill of 0.8
    // falling towards 0.7 is half way to red. Equal values take the rising branch with weight 0,
    // which gives the steady colours.
    if (fill > target)
    {
        const float w = std::min((fill - target) * 5.0f, 1.0f);
        bar->SetColor(LerpColor(BarSteady, 0xFFFF0000u, w));
        text->SetColors(BarTextTop, LerpColor(BarTextSteady, 0xC0FF0000u, w));
        return;
    }
    const float w = std::min((target - fill) * 5.0f, 1.0f);
    bar->SetColor(LerpColor(BarSteady, 0xFF20FF20u, w));
    text->SetColors(BarTextTop, LerpColor(BarTextSteady, 0xC020FF20u, w));
}

// A weak hive's back bar and text flash red, the redder the weaker.
void BlinkWeakBar(ciImagePanel* back, cText* text, float fill)
{
    if (fill >= 0.4f)
        return;
    // The weight runs from 0 at a fill of 0.4 to 1 at an empty hive, so 0.1 gives (0.4 - 0.1) /
    // 0.4 = 0.75. Both text colours are set alike here, which drops the separate top colour that
    // ColourBar gave.
    const float k = (0.4f - fill) / 0.4f;
    back->SetColor(LerpColor(BackSteady, WeakRed, k));
    const std::uint32_t colour = LerpColor(BarTextSteady, WeakRed, k);
    text->SetColors(colour, colour);
}

void ForgetSubtree(cInterfaceInput* input, cInterfaceObject* item)
{
    input->ForgetItem(item);
    const cSearchList& children = item->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        if (auto* child = dynamic_cast<cInterfaceObject*>(static_cast<cModule*>(children.GetAt(i))))
            ForgetSubtree(input, child);
    }
}

cString PercentText(float fill)
{
    // The 0.1 makes up for the easing, which approaches its target without quite landing on it:
    // 0.9995 becomes 99.95 + 0.1 and reads 100%, where plain truncation would show 99%.
    cString text(static_cast<int>(fill * 100.0f + 0.1f), 1);
    text += "%";
    return text;
}
} // namespace

bool cGameInterface::IsLoading()
{
    const cGame* game = cGame::GetGame();
    return game != nullptr && game->GetFadeState() == cGame::fs_loading;
}

cInterfaceObject* cGameInterface::HitTest(float px, float py)
{
    return IsLoading() ? nullptr : cInterfaceObject::HitTest(px, py);
}

void cGameInterface::LetGoOfInput()
{
    if (cInterfaceInput* input = cInterfaceInput::GetInstance())
        ForgetSubtree(input, this);
}

void cGameInterface::OnKeyDown(int key)
{
    // Keys and characters that arrive during a load are dropped, not kept for later. A key pressed
    // before the load and released during it therefore brings no OnKeyUp to the base handler.
    if (!IsLoading())
        cInterfaceObject::OnKeyDown(key);
}

void cGameInterface::OnKeyUp(int key)
{
    if (!IsLoading())
        cInterfaceObject::OnKeyUp(key);
}

void cGameInterface::OnChar(int code)
{
    if (!IsLoading())
        cInterfaceObject::OnChar(code);
}

void cGameInterface::Update(float step, float frameTime)
{
    // The load changes the items only while the load screen is up; no frame walks them then, not
    // even the children's own update.
    if (IsLoading())
        return;
    const cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world != nullptr && game->GetLevel() != nullptr)
    {
        const bool onePlayer = !game->IsTwoPlayer();
        for (int side = 0; side < Sides; ++side)
        {
            essenceText[side]->SetActive(onePlayer);
            essenceIcon[side]->SetActive(onePlayer);
            essenceGlow[side]->SetActive(onePlayer);
        }
        if (!world->IsPaused())
        {
            RunFollowUp(step);
            UpdateMedalBanner(step);
        }
        clock += step;
        SpinGlows(step);
        UpdateTooltip(step);
        PlaceCursorLabel();
        UpdateHint(step);
        UpdateTitleLines();
        if (world->GetPlayer(0) != nullptr)
        {
            // Counting comes before UpdateSideItems because a counted unit sets the icon's size,
            // and the icon is then placed from that size in the same frame.
            CountStep(step);
            for (int side = 0; side < Sides; ++side)
                UpdateSideItems(side, step);
            for (int side = 0; side < Sides; ++side)
                FillBugChoice(side);
            // Raised only after FillBugChoice has been called for both sides, so the first frame
            // in one of these states still makes both calls with the flag unset.
            if (!bugsChosen && (state == hs_playing || state == hs_choosebugs))
                bugsChosen = true;
            UpdateHiveBars(frameTime);
            if (state == hs_playing)
                ApplyMissionEndRules();
            UpdateSelectedBugImage();
        }
    }
    // Last, so that the children update with the texts, sizes and colours set above. It also runs
    // when there is no world or level.
    cInterfaceObject::Update(step, frameTime);
}

void cGameInterface::UpdateTransform(const cMatrix4& parent, bool queue)
{
    if (!IsLoading())
        cInterfaceObject::UpdateTransform(parent, queue);
}

void cGameInterface::SpinGlows(float step)
{
    for (int side = 0; side < Sides; ++side)
    {
        TurnSprite(essenceGlow[side]->GetImage(), Pi * step);
        TurnSprite(nectarGlow[side]->GetImage(), -Pi * step);
    }
}

void cGameInterface::UpdateTitleLines()
{
    cLevel* level = cGame::GetGame()->GetLevel();
    // In the hidden, over and end states the line is left alone, so a text and place given to it
    // for those states are not overwritten by the level's name.
    if (state != hs_hidden && state != hs_over && state != hs_end)
    {
        endTitleText->SetText(cInterpreter::GetText(level->GetStringProperty("NameText")));
        endTitleText->SetIPosition(0.0f, 288.0f);
    }
    bannerText->SetText(ObjectiveText());
}

cString cGameInterface::ObjectiveText() const
{
    cLevel* level = cGame::GetGame()->GetLevel();
    cString text = cInterpreter::GetText(level->GetStringProperty("Objective"));
    const cString type = level->GetStringProperty("Type");
    const bool challenge = type == "challenge";
    const bool defense = type == "defense";
    if (!challenge && !defense && !(type == "rescue") && !(type == "multibattle") && !(type == "multirandom"))
        return text;
    const float time = level->GetProperty("DefenseTime");
    const cString clockText = ClockText(std::max(static_cast<int>(time), 0));
    // The last half minute is coloured, and blinks a quarter second on and off in the last ten.
    const bool blinkOff = time < 10.0f && static_cast<int>(time * 4.0f) % 2 != 0;
    // The limit is 31 because the clock cuts off fractions: at 30.9 it reads 0:30 and the colour
    // starts. In the last ten seconds 9.6 gives 38, even, so coloured, and 9.4 gives 37, odd, so
    // plain. A challenge is never coloured, and defense takes a colour code of its own.
    if (challenge || time >= 31.0f || blinkOff)
        text += "\n";
    else
        text += defense ? "\n#Cg" : "\n#Cr";
    text += clockText;
    return text;
}

void cGameInterface::CountStep(float step)
{
    if (state != hs_introfade && state != hs_introend)
        countUp += step;
    // One unit per frame at most, however long the frame.
    if (countUp <= CountInterval)
        return;
    // Subtracting keeps the remainder, so the rate holds at ten units a second. After a frame of
    // 0.35 seconds from zero, 0.25 is left over and the following frames pay it off one unit each.
    countUp -= CountInterval;
    for (int side = 0; side < Sides; ++side)
        CountSide(side);
}

void cGameInterface::CountSide(int side)
{
    const cGame* game = cGame::GetGame();
    cePlayer* player = game->GetWorld()->GetPlayer(side);
    if (player == nullptr)
        return;
    const int nectar = static_cast<int>(player->GetProperty("NectarCount"));
    if (shownNectar[side] < nectar && shownNectar[side] < CounterCap)
    {
        ++shownNectar[side];
        nectarIconSize[side] = 48.0f;
        PlayEffect("sfx/nectarcount_03", 0.7f, 1.0f);
    }
    else if (shownNectar[side] > nectar)
    {
        nectarIconSize[side] = 16.0f;
        --shownNectar[side];
        const cLevel* level = game->GetLevel();
        // Outside play the shown value drops at once and silently; in play a fall from 50 to 20
        // takes thirty counts, about three seconds, each with the sound at half speed.
        if (level == nullptr || IsLoading() || level->IsMenuMode())
            shownNectar[side] = nectar;
        else
            PlayEffect("sfx/nectarcount_03", 0.6f, 0.5f);
    }
    // The shown essence only counts up; a new mission's intro sets it.
    const int essence = static_cast<int>(player->GetProperty("EssenceCount"));
    if (shownEssence[side] < essence && shownEssence[side] < CounterCap)
    {
        ++shownEssence[side];
        essenceIconSize[side] = 48.0f;
        PlayEffect("sfx/essencecount_01", 0.7f, 1.0f);
    }
    nectarText[side]->SetText(cString(shownNectar[side], 1));
    essenceText[side]->SetText(cString(shownEssence[side], 1));
}

void cGameInterface::UpdateSideItems(int side, float step)
{
    // Each frame closes 2 x step of the gap to the rest size: an icon at 48 with a step of 0.05
    // goes to 46.4. Counting up makes the icon jump to 48, counting down to 16.
    nectarIconSize[side] += step * (IconRestSize - nectarIconSize[side]) * 2.0f;
    essenceIconSize[side] += step * (IconRestSize - essenceIconSize[side]) * 2.0f;
    const float n = nectarIconSize[side];
    const float g = 2.25f * n;
    // Half the size is taken off the centre, so icon and glow swell about the fixed points (104,
    // 32) and (208, 32). The glow stays 2.25 times the icon, 72 at rest.
    nectarIcon[side]->SetRect(104.0f - n / 2.0f, 32.0f - n / 2.0f, n, n);
    nectarGlow[side]->SetRect(104.0f - g / 2.0f, 32.0f - g / 2.0f, g, g);
    const float e = essenceIconSize[side];
    const float h = 2.25f * e;
    essenceIcon[side]->SetRect(208.0f - e / 2.0f, 32.0f - e / 2.0f, e, e);
    essenceGlow[side]->SetRect(208.0f - h / 2.0f, 32.0f - h / 2.0f, h, h);

    const int count = cGame::GetGame()->GetWorld()->GetBugCount(side);
    cString text(count, 1);
    text += "/20";
    bugCountText[side]->SetText(text);
    const bool full = count >= 20;
    bugCountText[side]->SetColors(full ? 0xFFFF8080u : 0xFFFFD060u, full ? 0xFFFF0000u : 0xFFC09040u);
    bugIcon[side]->SetColor(full ? 0xFFFF8080u : 0xFFFFFFFFu);
}

void cGameInterface::UpdateHiveBars(float frameTime)
{
    const cGame* game = cGame::GetGame();
    cGameWorld* world = game->GetWorld();
    // The editor may have deleted a player: a missing hive reads empty.
    const cePlayer* first = world->GetPlayer(0);
    const float own = first != nullptr ? first->GetScaledHiveHealth() : 0.0f;
    cePlayer* second = world->GetPlayer(1);
    // Without a second player the level's own figure for the enemy base stands in, so the enemy
    // bar also works in a mission with no opposing player object.
    const float other = second != nullptr ? second->GetScaledHiveHealth() : game->GetLevel()->GetEnemyBaseSize();
    // The shown fill closes the frameTime part of the gap: from 1.0 towards 0.5 with 0.02 it moves
    // to 0.99. The difference that remains is what ColourBar turns into colour.
    hiveBarFill += (own - hiveBarFill) * frameTime;
    enemyHiveBarFill += (other - enemyHiveBarFill) * frameTime;
    hiveText->SetText(PercentText(hiveBarFill));
    enemyHiveText->SetText(PercentText(enemyHiveBarFill));

    // The own bar is cut off on the right, the other anchored at its right end and cut on the left.
    hiveBar->SetSize(HiveBarWidth * hiveBarFill, 26.0f);
    hiveBar->GetImage()->SetSourceRect(0.0f, 0.0f, hiveBarFill, 1.0f);
    // At a fill of 0.5 the bar is 119 wide and starts at 155, so its right end stays at 274.
    enemyHiveBar->SetRect(274.0f - HiveBarWidth * enemyHiveBarFill, 68.0f, HiveBarWidth * enemyHiveBarFill, 26.0f);
    enemyHiveBar->GetImage()->SetSourceRect(1.0f - enemyHiveBarFill, 0.0f, 1.0f, 1.0f);
    ColourBar(hiveBar, hiveText, hiveBarFill, own);
    ColourBar(enemyHiveBar, enemyHiveText, enemyHiveBarFill, other);

    // Quarter seconds alternate between steady and flashing. ColourBar resets the texts every
    // frame but not the back bars, so the steady phase has to do that, and BlinkWeakBar must
    // follow ColourBar or its red text would be overwritten.
    if (static_cast<int>(clock * 4.0f) % 2 == 0)
    {
        hiveBarBack->SetColor(BackSteady);
        enemyHiveBarBack->SetColor(BackSteady);
        return;
    }
    BlinkWeakBar(hiveBarBack, hiveText, hiveBarFill);
    BlinkWeakBar(enemyHiveBarBack, enemyHiveText, enemyHiveBarFill);
}

void cGameInterface::UpdateSelectedBugImage()
{
    const cGame* game = cGame::GetGame();
    cGameWorld* world = game->GetWorld();
    // In a two-player game the mouse belongs to side 1.
    cePlayer* mousePlayer = world->GetPlayer(game->IsTwoPlayer() ? 1 : 0);
    ceBugInfo* card = mousePlayer != nullptr ? mousePlayer->GetSelectedBugInfo() : nullptr;
    if (card == nullptr)
    {
        selectedBugImage->SetActive(false);
        return;
    }
    const cVector3* cursor = world->GetCursorPosition();
    selectedBugImage->SetImage(card->GetStringProperty("ButtonImage"));
    selectedBugImage->SetRect(cursor->x - 24.0f, cursor->y - 24.0f, 48.0f, 48.0f);
    selectedBugImage->SetActive(true);
}
