// The in-game interface: the item over the 3D view that shows a mission's counters, hive bars, bug
// choice and end banners. It runs a mission through its states (hidden, intro, play, bug choice, end
// banner, over), keeps its items in step with the world every frame, and keeps the bug slots of both
// sides, the medals earned in the mission and how the mission ended.
#pragma once

#include "base/String.h"
#include "engine/gui/EventHandler.h"
#include "engine/gui/InterfaceObject.h"

#include <vector>

class cButton;
class ceBugInfo;
class cePlayer;
class cLevel;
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
    // Neither the buttons' refresh nor any drawing while a load runs.
    void UpdateTransform(const cMatrix4& parent, bool queue) override;
    // Kept out of the interface layer's hit tests and key routing while a load runs.
    cInterfaceObject* HitTest(float px, float py) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnChar(int code) override;
    // The interface layer forgets every item of the interface it hovers, presses or focuses, before
    // a load may rewrite them.
    void LetGoOfInput();

    // Slides the cinema bars in or out (nothing when already so); while playing, the chosen buttons
    // leave with the bars coming in and come back as buy buttons, one after the other, when they go.
    void ShowPanels(bool on);
    bool ArePanelsShown() const { return panelsShown; }

    // --- Bug slots, medals, victory and defeat (GameInterfaceChoice.cpp) ---

    // Puts the card into the side's eight chosen slots in ascending "Priority" (a tie goes first) and
    // returns its button; null, changing nothing, when all eight hold cards of lower priority.
    ciBugButton* InsertChosenBug(int side, ceBugInfo* card);
    // The same for the 24 offered slots; every slot from the card's on becomes bb_available.
    void InsertAvailableBug(int side, ceBugInfo* card);
    // The side's first empty chosen slot takes the card; null when all eight are filled.
    ciBugButton* ChooseBug(int side, ceBugInfo* card);
    // The side's offered button holding the card, searched from the last slot; or null.
    ciBugButton* FindAvailableButton(int side, ceBugInfo* card);
    // Whether one of side 0's chosen slots holds the card.
    bool IsBugChosen(const ceBugInfo* card) const;
    // Chosen button by flat index, side x 8 + slot; null outside 0 to 15.
    ciBugButton* GetChosenButton(int index) const;

    // Marks the medal earned for this mission, once; ignored for an index outside 0 to 9, outside the
    // playing state, in a two-player game, without a current level or in the menu level.
    void AwardMedal(int medal);
    bool HasMedal(int medal) const;
    // Whether the medal's banner has been shown; false while any medal banner runs.
    bool IsMedalShown(int medal) const;

    // Unless the mission has ended already: the victory sound, won, the medal of a strong hive, the
    // reason on the end banner in green, the victory title, and the end state.
    void ShowVictory(const cString& reason);
    // Unless the mission has ended already: the defeat sound, not won, the reason in red, the defeat
    // title, and the end state.
    void ShowDefeat(const cString& reason);
    // The mission ended in a victory (in a two-player game: of side 0).
    bool IsWon() const { return won; }

    // --- Input (GameInterfaceEvents.cpp) ---

    // The start button, the two-player ready buttons and the keyboard player's keys.
    void OnEvent(cInterfaceObject* sender, int code, int userId, float a, float b, cInterfaceObject* param) override;

    // --- End of the mission (GameInterfaceEndRules.cpp) ---

    // One frame's test of whether the mission is over, by the game kind and the level's "Type"; a
    // step of the update, which does nothing outside the playing state or without side 0's player.
    void ApplyMissionEndRules();

    // --- Filling the bug choice (GameInterfaceChoiceFill.cpp) ---

    // A step of the update for each side with a player: in the mission's first playing frame the
    // chosen slots are filled from the player's cards (or the choice opens); every frame the buy mark
    // goes out once nothing is selected, and the keyboard player's buttons carry their keys.
    void FillBugChoice(int side);

    // --- Medal banner (GameInterfaceMedalBanner.cpp) ---

    // Starts the banner of the next medal earned and not yet shown, or runs the running one; a step
    // of the update while the world is not paused.
    void UpdateMedalBanner(float step);
    float GetMedalBannerTime() const { return medalBannerTime; }
    ciImagePanel* GetMedalImage() const { return medalImage; }
    cText* GetMedalNameText() const { return medalNameText; }
    cText* GetMedalCauseText() const { return medalCauseText; }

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
    ciImagePanel* GetEssenceGlow(int side) const { return essenceGlow[side]; }
    ciImagePanel* GetBugIcon(int side) const { return bugIcon[side]; }
    cText* GetBannerText() const { return bannerText; }
    cText* GetEndTitleText() const { return endTitleText; }
    cText* GetEndReasonText() const { return endReasonText; }
    ciImagePanel* GetSelectedBugImage() const { return selectedBugImage; }
    cText* GetHintText() const { return hintText; }
    cText* GetTooltipTitleText() const { return tooltipTitleText; }
    cText* GetTooltipBodyText() const { return tooltipBodyText; }
    ciImagePanel* GetTooltipBack() const { return tooltipBack; }
    int GetShownNectar(int side) const { return shownNectar[side]; }
    int GetShownEssence(int side) const { return shownEssence[side]; }
    ciImagePanel* GetBottomBar() const { return bottomBar; }
    // The cursor label, a text the world writes (what lies under the pointer); shown beside the
    // pointer while its text is not empty, over the world and the interface's other items.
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
    // The tooltip box and the hint line (GameInterfaceTooltips.cpp).
    void UpdateTooltip(float step);
    // The interface itself, its direct children, and the counters' glows and bug icons.
    bool IsOwnTooltipItem(const cInterfaceObject* item) const;
    void ShowTooltipOf(const cInterfaceObject* item);
    void FadeTooltipOut();
    void PlaceTooltip();
    // Shows the cursor label beside the pointer while it has a text (never behind the main menu),
    // hides it while it has none.
    void PlaceCursorLabel();
    void UpdateHint(float step);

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
    float tooltipTime = 0.0f;
    float hintTime = 0.0f;

    // Medals and the end of the mission (GameInterfaceChoice.cpp, GameInterfaceEndRules.cpp).
    bool MayAwardMedals() const;
    void EndTwoPlayerGame(cePlayer* own, cePlayer* other);
    void EndGameAgainstLevel(cePlayer* own);
    cString WinnerLine(int side) const;
    void FillChosenSlots(int side, cePlayer* player);
    void RestoreChosenBugs(const std::vector<ceBugInfo*>& cards, cLevel* level);
    void EmptyChosenSlots(int side);
    // Both sides' slots: the "ant" and seven kinds of side 0 drawn at random, mirrored on side 1.
    void DrawRandomBugs(const std::vector<ceBugInfo*>& own, const std::vector<ceBugInfo*>& other);
    bool HasUnchosenCard(const std::vector<ceBugInfo*>& cards) const;
    void MarkSelection(int side, cePlayer* player);
    void StartMedalBanner();
    void RunMedalBanner(float step);
    // The banner's items at t seconds left.
    void PlaceMedalBanner(float t);
    void ShowMedalBanner(bool on);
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
};
