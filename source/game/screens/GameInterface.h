// The in-game interface: the item over the 3D view that shows a mission's counters, hive bars, bug
// choice and end banners. In this build it is the frame the world and the level drive: it keeps its
// state (0 hidden to 8), the side panels' flag and the medals earned in the mission, and records
// every medal award, victory and panel change it is given; it draws nothing yet. Its panels, buttons
// and the mission-end rules come with the game's screens.
#pragma once

#include "base/String.h"
#include "engine/gui/EventHandler.h"
#include "engine/gui/InterfaceObject.h"

class cButton;
class ceBugInfo;
class ciBugButton;
class ciImagePanel;
class cText;

class cGameInterface : public cInterfaceObject, public cEventHandler
{
public:
    static constexpr int MedalCount = 10;

    enum eState
    {
        StateHidden = 0,
        StateIntro = 1,
        StatePlaying = 4,
        StateLost = 7,
        StateWon = 8
    };

    static constexpr int Sides = 2;
    static constexpr int ChosenSlots = 8;
    static constexpr int OfferedSlots = 24;

    // Named "GameInterface", type "GAMEINTERFACE", sort key 10, taking presses no child takes; every
    // counter, hive bar, bug button, choice panel, banner and cinema bar built off-screen, at the
    // interface width of the moment.
    cGameInterface();
    ~cGameInterface() override;

    // State 0; every bug button loses its card and title (kinds and sides stay); the mission's medals
    // and the bug choice forgotten.
    void Reset();
    // 1 starts the mission intro, which without panels to slide in ends at once in the playing state.
    // Any other state is taken as given.
    void SetState(int newState);
    int GetState() const { return state; }

    // Slides the cinema bars in or out (nothing when already so); while playing, the chosen buttons
    // leave with the bars coming in and come back as buy buttons, one after the other, when they go.
    void ShowPanels(bool on);
    bool ArePanelsShown() const { return panelsShown; }

    // Marks the medal earned for this mission, once; ignored outside the playing state, in a
    // two-player game, without a current level or while that level is the menu level.
    void AwardMedal(int medal);
    bool HasMedal(int medal) const;
    // With no banner to show, a medal counts as announced as soon as it is earned.
    bool IsMedalShown(int medal) const;

    // Unless the mission has ended already: plays "sfx/victory_03", shows the text and enters state 8.
    void ShowVictory(const cString& text);

    // The bug choice: the chosen slot a card went into, and the offered button holding a card. No
    // bug-choice panel is built yet, so there is neither.
    ciBugButton* ChooseBug(int side, ceBugInfo* card);
    ciBugButton* FindAvailableButton(int side, ceBugInfo* card);

    // Events the world passes on; nothing to handle yet.
    void OnEvent(cInterfaceObject* sender, int code, int userId, float a, float b, cInterfaceObject* param) override;

    // The record, for the game's tests: every AwardMedal call as "medal,state" lines (whether taken
    // or not), the victory texts shown (one line each), and the ShowPanels calls.
    const cString& GetMedalCalls() const { return medalCalls; }
    const cString& GetVictories() const { return victories; }
    int GetShowPanelsCount() const { return showPanelsCount; }

    ciBugButton* GetChosenButton(int side, int slot) const { return chosenButtons[side][slot]; }
    ciBugButton* GetAvailableButton(int side, int slot) const { return availableButtons[side][slot]; }
    ciImagePanel* GetTopBar() const { return topBar; }
    ciImagePanel* GetBottomBar() const { return bottomBar; }
    // The world's cursor label: owned and kept, not drawn.
    cText* GetCursorLabel() const { return cursorLabel; }
    std::uint32_t GetRandomSeed() const { return randomSeed; }

private:
    bool MayAwardMedals() const;
    void BuildTopPanels(int w);
    void BuildHivePanels(int w);
    void BuildChoice(int side, int w);
    void BuildTexts(int w);
    void MoveChosenButtons(bool show, int w);

    ciImagePanel* topPanel[Sides] = {};
    cText* nectarText[Sides] = {};
    cText* essenceText[Sides] = {};
    cText* bugCountText[Sides] = {};
    ciImagePanel* nectarIcon[Sides] = {};
    ciImagePanel* essenceIcon[Sides] = {};
    ciImagePanel* nectarGlow[Sides] = {};
    ciImagePanel* essenceGlow[Sides] = {};
    ciImagePanel* bugIcon[Sides] = {};
    ciImagePanel* hivePanel = nullptr;
    ciImagePanel* hiveBarBack = nullptr;
    ciImagePanel* hiveBar = nullptr;
    ciImagePanel* enemyHivePanel = nullptr;
    ciImagePanel* enemyHiveBarBack = nullptr;
    ciImagePanel* enemyHiveBar = nullptr;
    cInterfaceObject* secondSideRoot = nullptr;
    ciImagePanel* choicePanel[Sides] = {};
    cText* choiceTitle[Sides] = {};
    cText* playerLabel[Sides] = {};
    ciBugButton* chosenButtons[Sides][ChosenSlots] = {};
    ciBugButton* availableButtons[Sides][OfferedSlots] = {};
    cButton* readyButtons[Sides] = {};
    cText* spaceHint = nullptr;
    cText* bannerText = nullptr;
    cText* hintText = nullptr;
    cText* hiveText = nullptr;
    cText* enemyHiveText = nullptr;
    cText* endReasonText = nullptr;
    ciImagePanel* selectedBugImage = nullptr;
    cText* endTitleText = nullptr;
    cText* medalNameText = nullptr;
    cText* medalCauseText = nullptr;
    ciImagePanel* medalImage = nullptr;
    ciImagePanel* tooltipBack = nullptr;
    cText* tooltipTitleText = nullptr;
    cText* tooltipBodyText = nullptr;
    ciImagePanel* topBar = nullptr;
    ciImagePanel* bottomBar = nullptr;
    cText* cursorLabel = nullptr;
    std::uint32_t randomSeed = 0;
    bool bugsChosen = false;

    int state = StateHidden;
    bool panelsShown = false;
    bool medals[MedalCount] = {};
    cString medalCalls;
    cString victories;
    int showPanelsCount = 0;
};
