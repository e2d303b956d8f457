// The menu layer: one top-level item of the interface layer holding every screen of the front end and
// of the in-mission menu (intro, legal notice, main menu, profiles, options, campaign map, pause, the
// yes/no pop-ups with the hero choice, help, status and results). Every item is built once, off-screen,
// hidden or transparent, at the interface width of the moment; screens come and go because the mode
// switch slides panels in and out (MenuInterfaceModes.cpp) and the per-frame update animates them
// (MenuInterfaceUpdate.cpp). Only the campaign-map buttons and the profile buttons are added later
// (MenuInterfaceButtons.cpp), and only the profile buttons are ever removed.
#pragma once

#include "base/String.h"
#include "engine/gui/EventHandler.h"
#include "engine/gui/InterfaceObject.h"

#include <cstdint>

class cButton;
class cFader;
class ciBugButton;
class ciImagePanel;
class cProfile;
class cText;

class cMenuInterface : public cInterfaceObject, public cEventHandler
{
public:
    enum eMenuMode
    {
        mm_intro = 1,
        mm_legal = 2,
        mm_returntomenu = 4,
        mm_mainmenu = 5,
        mm_map = 6,
        mm_results = 7,
        mm_status = 8,
        mm_hidden = 10,
        mm_options = 12,
        mm_chooseplayer = 13,
        mm_newplayer = 14,
        mm_ingame = 15,
        mm_pause = 16,
        mm_abortconfirm = 17,
        mm_startconfirm = 18,
        mm_continueconfirm = 19,
        mm_herochoice = 20,
        mm_deleteconfirm = 21,
        mm_help = 22
    };

    static constexpr int MainButtonCount = 6;
    static constexpr int WobbledButtons = 5;
    static constexpr int MaxProfileButtons = 8;
    static constexpr int StatusBugButtons = 20;
    static constexpr int MedalCount = 10;
    static constexpr int HeroCount = 3;
    static constexpr int HelpPages = 6;

    // Named "MenuInterface", type "MENUINTERFACE", sort key 3010, W x 1200, taking every hit no child
    // takes; every item of every screen built in its starting place. The first mode (the intro with a
    // "brandlogo" texture, the legal notice without) follows 0.1 s later.
    cMenuInterface();
    ~cMenuInterface() override;

    // The mode switch: slides, fades, captions, music and the follow-up of the new mode; asking for
    // the current mode changes nothing.
    void SetMode(int newMode);
    int GetMode() const { return mode; }
    cFader* GetFader() const { return fader; }

    // Once a frame: the clocks, the armed follow-up, the wobble, help page, volume bars, name cursor
    // and the hand-over of a finished mission, then the moves of every item.
    void Update(float step, float frameTime) override;
    // Every click, key, character and mouse move of the menu's items (MenuInterfaceEvents.cpp): the
    // mode changes and the game's actions they stand for. Nothing is handled while a world loads.
    void OnEvent(cInterfaceObject* sender, int code, int userId, float a, float b, cInterfaceObject* param) override;

    // The campaign-map button of a level with its completed marker and label; a level of type
    // "menu" gets none.
    void AddMapButton(const cString& levelType, const cString& levelName, float mapX, float mapY);
    // The next button of the profile list; null makes the new-player button.
    void AddProfileButton(cProfile* profile);
    // Deletes every profile button (and the new-player button) before a rebuild.
    void ClearProfileButtons();
    // The profile list's buttons again: one for every profile of the game's list in list order, then
    // the new-player button while the list has room.
    void RebuildProfileButtons();
    // The main menu's greeting with the name of slot 0's current profile.
    void RebuildWelcomeLine();
    // A close request: saves the running mission, or the current profiles with their saved-mission
    // flags kept.
    void SaveOnQuit();
    // No save and quit for the rest of the mission; not heard while a world load is pending, when
    // the world that asks belongs to the mission being left.
    void DisableSaveQuit();

    // The new-player screen's name entry and the options screen with the volume bars, called by the
    // event handler (MenuInterfaceNameEntry.cpp, MenuInterfaceOptions.cpp).
    // A typed character: logged in every mode as its code and glyph; on the new-player screen it
    // edits the name (Backspace, 8, removes the last glyph).
    void OnNameCharacter(int character);
    // The Delete key on the new-player screen: as Backspace.
    void OnNameDeleteKey();
    // The Return key on the new-player screen: the profile is created when the name is valid.
    void OnNameReturnKey();
    // The new-player screen's OK button: a profile of the typed name under the lowest free stem,
    // listed and made the current one of its player.
    void CreateProfile();
    // A click on an options check box or on the options OK button.
    void OnOptionsClick(cInterfaceObject* sender);
    // A move (0) or a press (3) on a volume bar of the options screen or the pause panel; x is the
    // move's position within the sender.
    void OnVolumeBarEvent(cInterfaceObject* sender, int code, float x);
    // The bars' length in interface units: a volume is the position along it over this length.
    static constexpr float VolumeBarLength = 238.0f;
    // The most glyphs a profile name holds.
    static constexpr int MaxNameGlyphs = 14;

    // What the finished mission shown on the results page has already given the profiles, so that a
    // page refilled on the return from the hero choice credits nothing twice and enters no score again.
    struct cMissionRecord
    {
        bool credited = false;
        bool scoreEntered = false;
        int place = 5; // the high-score place taken, 5 for none
        bool medalRaised[MedalCount] = {};
    };
    // A medal's look by its count: the image colour and the count text's colours when fully shown.
    struct cMedalTier
    {
        std::uint32_t image;
        std::uint32_t top;
        std::uint32_t bottom;
    };
    static cMedalTier MedalTier(int count);
    // A time in seconds as M:SS.CC (hundredths cut, not rounded): 83.456 gives "1:23.45". The results
    // page and the briefing's best times write it so.
    static cString SurvivalTime(float seconds);
    // Everything of the finished mission still due to the profiles, at once: the crediting and the
    // medal counters the animation has not raised yet. Run before the results page is left and on a
    // close request, so cutting the animation short loses nothing.
    void CreditOutstanding();

private:
    // The tests read the screens' items and counters through it.
    friend struct cMenuAccess;

    struct cTextRow;
    struct cPanelRow;
    struct cButtonRow;
    struct cBugButtonRow;

    // Construction (MenuInterface.cpp): every item of the tables, in creation order.
    void BuildItems(int w, bool branded);
    void BuildStep(int step, int w, const cTextRow* texts, int textCount, const cPanelRow* panels, int panelCount,
                   const cButtonRow* buttons, int buttonCount, const cBugButtonRow* bugButtons, int bugButtonCount);
    cInterfaceObject* ParentItem(int parent);
    void BuildText(const cTextRow& row, int index, int w);
    void BuildPanel(const cPanelRow& row, int index, int w);
    void BuildButton(const cButtonRow& row, int index, int w);
    void BuildBugButton(const cBugButtonRow& row, int index);
    void BuildFader();
    void FinishMedals();
    void RaiseLegalNotice();
    cString WelcomeLine() const;

    // The mode switch (MenuInterfaceModes.cpp).
    void FadeOutIntro();
    void RunModeSteps(int newMode, int oldMode, int w);
    void EnterIntro();
    void EnterLegal();
    void EnterReturnToMenu(int oldMode, int w);
    void EnterMainMenu(int w);
    void EnterMap(int w);
    void EnterResults(int w);
    void EnterStatus(int w);
    void EnterOptions(int w);
    void EnterChoosePlayer(int w);
    void EnterNewPlayer(int w);
    void EnterInGame(int oldMode, int w);
    // The pause panel's save and quit offered as a mission starts: in a one-player game only.
    void OfferSaveQuit();
    void EnterPause(int w);
    void EnterPopup(int newMode, int w);
    void EnterHeroChoice(int w);
    void EnterHelp(int w);
    // Slides away: the main-menu set (with the logo when asked), the panels and buttons by name.
    void SlideAwayMainMenu(bool withLogo, int w);
    void SlideAway(cInterfaceObject* item, float x, float y);
    void SlideTo(cInterfaceObject* item, float x, float y, float delay = 0.0f, float duration = 1.0f);
    void SlideAwayPanels(int w, bool profile, bool create, bool options, bool pause, bool popup, bool help,
                         bool status);
    void SlideAwayCorners(int w);
    void SlideAwayGameButtons(int w);
    void HideMapChildren();
    void PlayTitleMusic(bool resume);
    void PlayMissionMusic();
    void PauseWorld(bool paused);
    // The results screen's and the status page's texts, filled by the mode switch before the page
    // slides in.
    void FillResultsScreen();
    void FillStatusPage();

    // The events (MenuInterfaceEvents.cpp): the key table, then one handler per mode with buttons.
    void OnMenuKey(int key);
    void TogglePause();
    void OnMainMenuEvent(cInterfaceObject* sender, int code);
    void OnMapClick(cInterfaceObject* sender);
    void OnResultsClick(cInterfaceObject* sender);
    void OnChoosePlayerClick(cInterfaceObject* sender);
    void OnNewPlayerClick(cInterfaceObject* sender);
    void OnInGameClick(cInterfaceObject* sender);
    void OnPauseClick(cInterfaceObject* sender);
    void SaveAndQuit();
    void OnAbortConfirmClick(cInterfaceObject* sender);
    void OnStartConfirmClick(cInterfaceObject* sender);
    void OnContinueConfirmClick(cInterfaceObject* sender);
    void OnDeleteConfirmClick(cInterfaceObject* sender);
    void OnHelpClick(cInterfaceObject* sender);
    // A mission of that level starts now, when the game knows the level.
    void StartLevel(const cString& name);
    void SelectProfile(int i);
    void AskToDeleteProfile(int i);
    void DeleteChosenProfile();
    // The slot the profile screen chooses for: the second player's in a two-player game.
    static int ChoosingSlot();

    // The per-frame update (MenuInterfaceUpdate.cpp).
    void CountSteps(float step);
    void SpinGlow(float step);
    void UpdateWobble(float step);
    void UpdateHelpPage();
    void UpdateVolumeBars(ciImagePanel* const* fills, ciImagePanel* const* bars);
    // The results page's animation and the profile's crediting, on this frame's step counts.
    void AnimateResultsPage(int halfSteps, int counts);
    // The campaign map's zoom, fade and markers; it carries the hand-over of a finished mission.
    void AnimateCampaignMap(float step);
    void HandOverFinishedMission();
    // The briefing tooltip beside the mouse outside a mission.
    void UpdateBriefingTooltip(float step);

    // The campaign map's steps (MenuInterfaceMap.cpp).
    void ZoomMap(float step, int w, float scroll);
    void FadeMap(float step);
    // The fade as the alpha byte of the map's colours.
    std::uint32_t MapAlpha() const;
    // p1 only in a two-player game with a second profile.
    void UpdateMapHint(cProfile* p0, cProfile* p1);
    void DressMapButton(cButton* button, cProfile* p0, cProfile* p1);
    void DressLockedButton(cButton* button, const cString& type, bool twoPlayer);
    void DressMarker(cButton* button, const cString& type, cProfile* p0);
    // The blinking marker in that colour, with the label of that text key (none for null).
    void ShowAttention(ciImagePanel* marker, cText* label, std::uint32_t colour, const char* labelKey,
                       const cVector3& at);
    static void SetEnabledMarked(cButton* button, bool on);
    static bool IsListed(const cSearchList& list, const cString& name);
    // The profile saved as it stands: a saved mission stays offered (MenuInterfaceButtons.cpp).
    static void SaveKeepingMission(cProfile* profile);
    // The map button image of a level type; null for a type without one (MenuInterfaceButtons.cpp).
    static const char* MapButtonImage(const cString& type);

    // The briefing panel's steps (MenuInterfaceBriefing.cpp).
    void FillBriefing(cInterfaceObject* h);
    // The level's description, with the best times of a challenge level.
    cString LevelBriefing(cModule* level);
    void ShowBriefing();
    void ShowLockedBriefing();
    void FadeOutBriefing();
    void PlaceBriefing();
    // The look the briefing panel has faded to or is fading to; a look is started only when it
    // changes, so that its 0.2 s fades run to their end while the mouse rests on an item.
    enum eBriefingLook
    {
        bl_none,
        bl_shown,
        bl_locked
    };
    eBriefingLook briefingLook = bl_none;

    cFader* fader = nullptr;
    ciImagePanel* companyLogo = nullptr;
    ciImagePanel* brandLogo = nullptr;
    cText* legalText = nullptr;
    cButton* mainButtons[MainButtonCount] = {};
    ciImagePanel* mainImages[WobbledButtons] = {};
    float buttonWobble[WobbledButtons] = {};
    float buttonWobblePhase[WobbledButtons] = {};
    ciImagePanel* mapBackground = nullptr;
    cText* spareText = nullptr;
    cText* welcomeText = nullptr;
    ciImagePanel* logo = nullptr;
    float tooltipTimer = 0.0f;
    int mode = 0;
    int pendingMode = 0;
    float pendingDelay = 0.1f;
    float mapZoom = 0.0f;
    float mapZoomRate = 0.0f;
    float mapFade = 0.0f;
    float mapFadeRate = 0.0f;
    float cursorBlink = 0.0f;
    int profileButtonCount = 0;
    cButton* profileButtons[MaxProfileButtons] = {};
    cButton* deleteButtons[MaxProfileButtons] = {};
    cButton* profileBackButton = nullptr;
    ciImagePanel* profilePanel = nullptr;
    cText* profileTitle = nullptr;
    cText* nameExistsText = nullptr;
    ciImagePanel* createPanel = nullptr;
    cText* createTitle = nullptr;
    cText* nameText = nullptr;
    cString newName;
    cButton* createOkButton = nullptr;
    cButton* createBackButton = nullptr;
    cString profileNames[MaxProfileButtons];
    ciImagePanel* briefingPanel = nullptr;
    cText* briefingTitle = nullptr;
    cText* briefingText = nullptr;
    cButton* continueButton = nullptr;
    cButton* abortButton = nullptr;
    cButton* saveQuitButton = nullptr;
    ciImagePanel* pausePanel = nullptr;
    cText* pauseTitle = nullptr;
    ciImagePanel* pauseVolumeBars[2] = {};
    ciImagePanel* pauseVolumeFills[2] = {};
    cText* pauseVolumeLabels[2] = {};
    cButton* optionsOkButton = nullptr;
    ciImagePanel* optionsPanel = nullptr;
    cText* optionsTitle = nullptr;
    ciImagePanel* optionsVolumeBars[2] = {};
    ciImagePanel* optionsVolumeFills[2] = {};
    cText* optionsVolumeLabels[2] = {};
    cButton* fullscreenBox = nullptr;
    cText* fullscreenLabel = nullptr;
    cButton* hiresBox = nullptr;
    cText* hiresLabel = nullptr;
    cButton* cursorBox = nullptr;
    cText* cursorLabel = nullptr;
    cButton* yesButton = nullptr;
    cButton* noButton = nullptr;
    ciImagePanel* popupPanel = nullptr;
    cText* popupTitle = nullptr;
    cText* popupText = nullptr;
    cButton* mapMenuButton = nullptr;
    cText* mapHint = nullptr;
    // The text key the map's hint caption shows in place of its hint, or null: what went wrong on the
    // way to the map (a saved mission that could not be continued).
    const char* mapNotice = nullptr;
    cButton* mapStatusButton = nullptr;
    cButton* gameMenuButton = nullptr;
    cButton* gameHelpButton = nullptr;
    float animTime = 0.0f;
    cString selectedLevel;
    ciImagePanel* helpPanel = nullptr;
    cText* helpTitle = nullptr;
    cText* helpPageTitle = nullptr;
    cText* helpText = nullptr;
    cButton* helpOkButton = nullptr;
    cButton* helpPrevButton = nullptr;
    cButton* helpNextButton = nullptr;
    ciImagePanel* helpImage = nullptr;
    int helpPage = 0;
    ciImagePanel* statusPanel = nullptr;
    cText* statusTitle = nullptr;
    cText* statusLeftText = nullptr;
    cText* statusRightText = nullptr;
    cButton* statusOkButton = nullptr;
    cButton* statusAgainButton = nullptr;
    cText* statusHeadline = nullptr;
    ciBugButton* statusBugButtons[StatusBugButtons] = {};
    ciImagePanel* medalImages[MedalCount] = {};
    cText* medalTexts[MedalCount] = {};
    ciBugButton* heroButtons[HeroCount] = {};
    cText* essenceText = nullptr;
    ciImagePanel* essenceIcon = nullptr;
    ciImagePanel* essenceGlow = nullptr;
    int shownEssence = 0;
    bool fromMainMenu = false;
    float revealTimer = 0.0f;
    float countTimer = 0.0f;
    int medalRevealStep = 0;
    int bugRevealStep = 0;
    int savedMusic = 0;
    int deleteIndex = 0;
    float inputDelay = 0.0f;

    // The name entry's and the options' steps (MenuInterfaceNameEntry.cpp, MenuInterfaceOptions.cpp).
    void RemoveLastGlyph();
    // Whether the typed name holds something other than spaces and is no existing profile's name;
    // with warn an existing name shows the "name exists" warning.
    bool IsNameFree(bool warn);
    // The warning faded out, then the name checked and OK enabled exactly for a free name.
    void RecheckName();
    // The box's picture from its checked state, at the box's own size.
    static void ShowTicked(cButton* box);
    // The box checked or not, and shown so.
    static void TickBox(cButton* box, bool ticked);
    void ApplyScreenChoices();
    // The index of the bar that item belongs to (the bar or its fill), or -1.
    static int VolumeBarIndex(const cInterfaceObject* item, ciImagePanel* const* bars, ciImagePanel* const* fills);

    // The results page (MenuInterfaceResults.cpp, MenuInterfaceResultsAnimation.cpp).
    void PreparePage(bool results);
    void FillMedal(int i, bool large);
    cString ResultsTexts(cString& right);
    cString HighScoreRows(cString& right, int place);
    cString Statistics(int side, bool first) const;
    cString StatusTexts() const;
    // The profile's "TotalEssence" as the page counts and shows it: a whole number, kept within
    // bounds for a damaged profile.
    static int EssenceTotal(cProfile* profile);
    void CountUpEssence(int counts);
    void ShowEssenceLine();
    bool HeroChoiceDue() const;
    void RevealBugs(int counts);
    void StepMedalSequence();
    void RevealMedal(int i);
    void CloseMedalFade();
    void CreditMission();
    void CreditTwoPlayers();
    void MarkRescuedBug();
    bool RaiseMedal(int i);
    cMissionRecord missionRecord;

    // The step counts of the last update, for the pages that consume them.
    int halfSecondSteps = 0;
    int countSteps = 0;
};
