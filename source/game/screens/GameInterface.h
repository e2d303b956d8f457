// The in-game interface: the item over the 3D view that shows a mission's counters, hive bars, bug
// choice and end banners. It runs a mission through its states (hidden, intro, play, bug choice, end
// banner, over), keeps its items in step with the world every frame, keeps the medals earned in the
// mission, and records every medal award, victory and panel change it is given.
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

    // The states of a mission on screen; only SetState enters one.
    enum eState
    {
        hs_hidden = 0,
        hs_intro = 1,
        hs_introfade = 2,
        hs_introend = 3,
        hs_playing = 4,
        hs_choosebugs = 5,
        hs_choosepaused = 6,
        hs_over = 7,
        hs_end = 8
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
    // Enters the state: its slides, fades and the world's pause, and the follow-up it arms. The state
    // it is in already starts nothing. Runs on the job thread during a load (the hidden state through
    // Reset, the intro after the set-up): it only sets members, targets and texts.
    void SetState(int newState);
    int GetState() const { return state; }
    int GetNextState() const { return nextState; }
    float GetNextStateDelay() const { return nextStateDelay; }

    // The frame: the follow-up timer, the title and objective lines, the counters, bug counts, hive
    // bars and the picture of the selected bug, then the items' own update. Nothing at all while
    // the game shows the load screen, when a load on the job thread may be rewriting the items.
    void Update(float step, float frameTime) override;
    // Kept out of the interface layer's hit tests and key routing while a load runs.
    cInterfaceObject* HitTest(float px, float py) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnChar(int code) override;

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
    // The items the states and the frame drive, for the game's tests.
    ciImagePanel* GetTopPanel(int side) const { return topPanel[side]; }
    ciImagePanel* GetHivePanel() const { return hivePanel; }
    ciImagePanel* GetEnemyHivePanel() const { return enemyHivePanel; }
    ciImagePanel* GetHiveBar(bool enemy) const { return enemy ? enemyHiveBar : hiveBar; }
    ciImagePanel* GetHiveBarBack(bool enemy) const { return enemy ? enemyHiveBarBack : hiveBarBack; }
    cText* GetHiveText(bool enemy) const { return enemy ? enemyHiveText : hiveText; }
    ciImagePanel* GetChoicePanel(int side) const { return choicePanel[side]; }
    cButton* GetReadyButton(int side) const { return readyButtons[side]; }
    cText* GetPlayerLabel(int side) const { return playerLabel[side]; }
    cText* GetNectarText(int side) const { return nectarText[side]; }
    cText* GetEssenceText(int side) const { return essenceText[side]; }
    cText* GetBugCountText(int side) const { return bugCountText[side]; }
    ciImagePanel* GetNectarIcon(int side) const { return nectarIcon[side]; }
    ciImagePanel* GetBugIcon(int side) const { return bugIcon[side]; }
    cText* GetBannerText() const { return bannerText; }
    cText* GetEndTitleText() const { return endTitleText; }
    cText* GetEndReasonText() const { return endReasonText; }
    ciImagePanel* GetSelectedBugImage() const { return selectedBugImage; }
    ciImagePanel* GetBottomBar() const { return bottomBar; }
    // The world's cursor label: owned and kept, not drawn.
    cText* GetCursorLabel() const { return cursorLabel; }
    std::uint32_t GetRandomSeed() const { return randomSeed; }

private:
    // The states and the per-frame update.
    static bool IsLoading();
    void EnterHiddenOrOver();
    void EnterIntro();
    void EnterIntroFade();
    void EnterIntroEnd();
    void EnterPlaying();
    void EnterChooseBugs();
    void EnterChoosePaused();
    void EnterEnd();
    void SlideChoiceAway(int side, int w);
    void SlideTopPanels(float y);
    void RunFollowUp(float step);
    void SpinGlows(float step);
    void UpdateTitleLines();
    cString ObjectiveText() const;
    void CountStep(float step);
    void CountSide(int side);
    void UpdateSideItems(int side, float step);
    void UpdateHiveBars(float frameTime);
    void UpdateSelectedBugImage();
    // Steps of the frame that belong to the medal banner, the tooltips, the hint line, the bug
    // choice and the end rules.
    void UpdateMedalBanner(float step);
    void UpdateTooltip(float step);
    void UpdateHint(float step);
    void FillBugChoice(int side);
    void ApplyMissionEndRules();

    int nextState = hs_hidden;
    float nextStateDelay = 0.0f;
    float clock = 0.0f;
    float countUp = 0.0f;
    int shownNectar[Sides] = {};
    int shownEssence[Sides] = {};
    float nectarIconSize[Sides] = {32.0f, 32.0f};
    float essenceIconSize[Sides] = {32.0f, 32.0f};
    float hiveBarFill = 0.0f;
    float enemyHiveBarFill = 0.0f;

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

    int state = hs_hidden;
    bool panelsShown = false;
    bool won = false;
    bool medalEarned[MedalCount] = {};
    bool medalShown[MedalCount] = {};
    float medalBannerTime = 0.0f;
    cString medalCalls;
    cString victories;
    int showPanelsCount = 0;
};
