// The in-game interface's input: the start button of a one-player game, the two ready buttons of a
// two-player game, and the keyboard player's keys for its buy buttons, offered bugs and ready button.
// Everything else the interface does on input its bug buttons do themselves, and the world launches
// bugs from presses on the hive starts and from its own keys A to D before it passes characters on.
#include "game/screens/GameInterface.h"

#include "engine/core/SoundManager.h"
#include "engine/gui/Button.h"
#include "game/Game.h"
#include "game/screens/BugButton.h"

namespace
{
// The keyboard player's reach: the digits press the eight chosen slots, the letters "A" to "S" the
// first 19 offered slots (the four columns and five rows the choice lays out).
constexpr int FirstDigit = '1';
constexpr int LastDigit = '8';
constexpr int FirstLetter = 'A';
constexpr int LastLetter = 'S';
constexpr int LowerCaseOffset = 'a' - 'A';
constexpr int SpaceCharacter = ' ';
constexpr int LeftButton = 0;

// A press played on the item as the pointer would: down, up and click with the left button.
void Press(cInterfaceObject* item)
{
    item->OnMouseDown(LeftButton);
    item->OnMouseUp(LeftButton);
    item->OnClick(LeftButton);
}

// Presses an enabled button; a disabled one refuses with the wrong-key sound.
void PressOrRefuse(cInterfaceObject* item)
{
    if (item->GetEnabled())
        Press(item);
    else if (g_soundManager != nullptr)
        g_soundManager->PlaySound("sfx/menu_wrong_01", 0.6f, 0.0f, 1.0f, false);
}
} // namespace

void cGameInterface::OnEvent(cInterfaceObject* sender, int code, int /*userId*/, float a, float /*b*/,
                             cInterfaceObject* /*param*/)
{
    const cGame* game = cGame::GetGame();
    if (game == nullptr || !game->IsTwoPlayer())
    {
        if (sender == readyButtons[0] && code == InterfaceEvent::Click)
            SetState(hs_playing);
        return;
    }
    const bool choosing = state == hs_choosebugs || state == hs_choosepaused;
    if (code == InterfaceEvent::Char)
    {
        int c = static_cast<int>(a);
        if (c >= FirstDigit && c <= LastDigit)
            PressOrRefuse(chosenButtons[0][c - FirstDigit]);
        else if (choosing)
        {
            if (c >= FirstLetter + LowerCaseOffset && c <= LastLetter + LowerCaseOffset)
                c -= LowerCaseOffset;
            if (c >= FirstLetter && c <= LastLetter)
                PressOrRefuse(availableButtons[0][c - FirstLetter]);
            else if (c == SpaceCharacter)
            {
                Press(readyButtons[0]);
                if (readyButtons[0]->IsChecked() && readyButtons[1]->IsChecked())
                    SetState(hs_playing);
            }
        }
    }
    if (sender == readyButtons[1] && code == InterfaceEvent::Click && readyButtons[0]->IsChecked() &&
        readyButtons[1]->IsChecked())
        SetState(hs_playing);
}
