// The menu's mode switch: which screen shows. A new mode slides its panels and buttons in with the
// items' eased move and sends the others to their away places, fades the intro, switches the music,
// sets captions and buttons, and may arm the follow-up that the per-frame update fires later.
#include "game/screens/MenuInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/Fader.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

namespace
{
constexpr float MapFadeOut = -3.0f;
const char* const HeroClasses[cMenuInterface::HeroCount] = {"beetlehero", "toxichero", "wasphero"};

float Half(int w)
{
    return static_cast<float>(w / 2);
}

float Width(int w)
{
    return static_cast<float>(w);
}

// Modes 1 to 22 show a screen, except 3, 9 and 11.
bool HasScreen(int mode)
{
    return mode >= 1 && mode <= 22 && mode != 3 && mode != 9 && mode != 11;
}

cGame* Game()
{
    return cGame::GetGame();
}

cProfile* CurrentProfile()
{
    return Game() != nullptr ? Game()->GetProfile(0) : nullptr;
}

bool IsTwoPlayer()
{
    return Game() != nullptr && Game()->IsTwoPlayer();
}
} // namespace

void cMenuInterface::SetMode(int newMode)
{
    if (newMode == mode)
        return;
    // A notice of the map is said during one visit only.
    if (newMode != mm_map)
        mapNotice = nullptr;
    // Leaving the results page early keeps the whole credit of its mission.
    if (mode == mm_results && newMode != mm_herochoice)
        CreditOutstanding();
    // Any change fades out a shown "name exists" warning.
    nameExistsText->FadeColors(0x00FF8040u, 0x00FF0000u, 0.5f);
    const int w = g_renderer != nullptr ? g_renderer->GetGuiWidth() : 0;
    cGame* game = Game();
    const bool loading = game == nullptr || game->GetFadeState() == cGame::fs_loading;

    // The menu level already runs: straight to the main menu, the intro faded as on the way there.
    if (newMode == mm_returntomenu && !loading && game->GetLevel() != nullptr &&
        game->GetLevel()->GetName() == "mainmenu_01")
    {
        newMode = mm_mainmenu;
        FadeOutIntro();
    }
    if (mode != mm_deleteconfirm)
        profileBackButton->SetEnabled(true);
    if (newMode == mm_mainmenu)
    {
        // Without a profile the main menu cannot open: one is made or chosen first.
        profileBackButton->SetEnabled(false);
        if (profileButtonCount == 0)
            newMode = mm_newplayer;
        else if (CurrentProfile() == nullptr)
            newMode = mm_chooseplayer;
    }
    else if (newMode == mm_results)
    {
        // Only the hero choice comes back to the page of the same mission.
        if (mode != mm_herochoice)
            missionRecord = cMissionRecord();
        FillResultsScreen();
    }
    else if (newMode == mm_status)
    {
        FillStatusPage();
    }
    // Any armed follow-up is cancelled: when it fires it asks for the mode that is current.
    pendingMode = newMode;
    RunModeSteps(newMode, mode, w);
    if (HasScreen(newMode))
        SetPassThrough(newMode == mm_ingame);
    mode = newMode;
}

void cMenuInterface::FadeOutIntro()
{
    legalText->FadeColors(0x00FFFFFFu, 0x00FFFFFFu, 3.0f);
    companyLogo->FadeTo(0x00FFFFFFu, 3.0f);
    fader->FadeOut(3.0f);
}

void cMenuInterface::RunModeSteps(int newMode, int oldMode, int w)
{
    switch (newMode)
    {
    case mm_intro:
        EnterIntro();
        break;
    case mm_legal:
        EnterLegal();
        break;
    case mm_returntomenu:
        EnterReturnToMenu(oldMode, w);
        break;
    case mm_mainmenu:
        EnterMainMenu(w);
        break;
    case mm_map:
        EnterMap(w);
        break;
    case mm_results:
        EnterResults(w);
        break;
    case mm_status:
        EnterStatus(w);
        break;
    case mm_hidden:
        SlideAwayMainMenu(false, w);
        SlideAwayPanels(w, true, true, false, false, false, false, false);
        mapFadeRate = MapFadeOut;
        break;
    case mm_options:
        EnterOptions(w);
        break;
    case mm_chooseplayer:
        EnterChoosePlayer(w);
        break;
    case mm_newplayer:
        EnterNewPlayer(w);
        break;
    case mm_ingame:
        EnterInGame(oldMode, w);
        break;
    case mm_pause:
        EnterPause(w);
        break;
    case mm_abortconfirm:
    case mm_startconfirm:
    case mm_continueconfirm:
    case mm_deleteconfirm:
        EnterPopup(newMode, w);
        break;
    case mm_herochoice:
        EnterHeroChoice(w);
        break;
    case mm_help:
        EnterHelp(w);
        break;
    default:
        break;
    }
}

void cMenuInterface::EnterIntro()
{
    brandLogo->FadeTo(0xFFFFFFFFu, 1.0f);
    pendingMode = mm_legal;
    pendingDelay = 4.0f;
    PlayTitleMusic(false);
}

void cMenuInterface::EnterLegal()
{
    brandLogo->FadeTo(0x00FFFFFFu, 1.0f);
    legalText->FadeColors(0x8080FF80u, 0xFF40FF40u, 2.0f);
    companyLogo->FadeTo(0xFFFFFFFFu, 2.0f);
    pendingMode = mm_returntomenu;
    pendingDelay = 4.0f;
    // The menu level loads on the job thread behind the legal notice.
    if (Game() != nullptr)
        Game()->LoadLevel("mainmenu_01");
    PlayTitleMusic(false);
}

void cMenuInterface::EnterReturnToMenu(int oldMode, int w)
{
    if (oldMode != mm_legal && Game() != nullptr)
        Game()->LoadLevel("mainmenu_01");
    PlayTitleMusic(true);
    FadeOutIntro();
    if (cProfile* profile = CurrentProfile())
        profile->SetProperty("CurrentWinsMulti", 0.0f);
    SlideAwayMainMenu(false, w);
    SlideAwayPanels(w, false, false, false, true, false, false, true);
    SlideAwayGameButtons(w);
    SlideAwayCorners(w);
    mapFadeRate = MapFadeOut;
}

void cMenuInterface::EnterMainMenu(int w)
{
    if (cProfile* profile = CurrentProfile())
        profile->SetProperty("CurrentWinsMulti", 0.0f);
    const float W = Width(w);
    const float imageX[WobbledButtons] = {W - 648, W - 456, W - 316, W - 598, W - 362};
    const float imageY[WobbledButtons] = {588, 600, 841, 896, 1016};
    const float buttonX[WobbledButtons] = {W - 600, W - 400, W - 300, W - 550, W - 330};
    const float buttonY[WobbledButtons] = {580, 600, 825, 800, 1000};
    const float wobble[WobbledButtons] = {18, 24, 16, 20, 12};
    for (int i = 0; i < WobbledButtons; ++i)
    {
        SlideTo(mainImages[i], imageX[i], imageY[i], 1.0f);
        buttonWobble[i] = wobble[i];
        buttonWobblePhase[i] = 0.2f * static_cast<float>(i);
        // The buttons drop in from above the right of the screen, one after the other.
        mainButtons[i]->SetIPosition(W - 200, -400);
        SlideTo(mainButtons[i], buttonX[i], buttonY[i], 1.2f + 0.2f * static_cast<float>(i));
    }
    SlideTo(mainButtons[5], 340, 900, 2.2f);
    SlideTo(logo, 112, 0, 1.0f, 1.5f);
    SlideTo(welcomeText, 32, 800, 2.2f);
    SlideAwayPanels(w, true, true, true, true, false, false, true);
    SlideAwayGameButtons(w);
    SlideAwayCorners(w);
    if (Game() != nullptr)
        Game()->SetTwoPlayer(false);
    mapFadeRate = MapFadeOut;
}

void cMenuInterface::EnterMap(int w)
{
    OfferSaveQuit();
    PlayTitleMusic(true);
    SlideAwayMainMenu(true, w);
    SlideAwayPanels(w, true, true, false, true, true, false, true);
    SlideAwayGameButtons(w);
    SlideTo(mapStatusButton, Width(w) - 283, 88);
    SlideTo(mapMenuButton, Width(w) - 283, 16);
    mapZoomRate = 1.0f;
}

void cMenuInterface::EnterResults(int w)
{
    // The mission is over on screen: its interface leaves with its end banner's follow-up cancelled,
    // so that a world unpaused when the next mission starts hands nothing of it over again.
    // No world is touched while a load rebuilds it.
    cGame* game = Game();
    cGameWorld* world = game != nullptr && game->GetFadeState() != cGame::fs_loading ? game->GetWorld() : nullptr;
    if (world != nullptr && world->GetInterface() != nullptr)
        world->GetInterface()->SetState(cGameInterface::hs_hidden);
    statusOkButton->SetEnabled(true);
    PlayTitleMusic(true);
    statusTitle->SetText(cInterpreter::GetText("GUI_MISSIONRESULTS"));
    SlideAwayGameButtons(w);
    // Up off the top, from where the map brings them back in.
    SlideAway(mapMenuButton, Width(w) - 283, -128);
    SlideAway(mapStatusButton, Width(w) - 283, -128);
    SlideAwayPanels(w, false, false, false, true, true, false, false);
    SlideTo(statusPanel, Half(w) - 512, 128);
}

void cMenuInterface::EnterStatus(int w)
{
    statusOkButton->SetEnabled(true);
    statusTitle->SetText(cInterpreter::GetText("GUI_CURRENTSTATUS"));
    SlideAwayMainMenu(true, w);
    SlideAwayCorners(w);
    SlideTo(statusPanel, Half(w) - 512, 128);
    mapFadeRate = MapFadeOut;
}

void cMenuInterface::EnterOptions(int w)
{
    SlideAwayMainMenu(false, w);
    mapFadeRate = MapFadeOut;
    SlideTo(optionsPanel, Width(w) - 600, 400, 0.5f);
    cGame* game = Game();
    const bool ticked[3] = {game != nullptr && !game->RunsWindowed(), game != nullptr && game->RunWidth() == 0,
                            game != nullptr && game->customCursors};
    cButton* boxes[3] = {fullscreenBox, hiresBox, cursorBox};
    // Checked as well as drawn so: OK compares the boxes' states with the screen of this run.
    for (int i = 0; i < 3; ++i)
        TickBox(boxes[i], ticked[i]);
}

void cMenuInterface::EnterChoosePlayer(int w)
{
    SlideAwayPanels(w, false, false, false, false, true, false, false);
    for (int i = 0; i < profileButtonCount; ++i)
    {
        profileButtons[i]->SetEnabled(true);
        deleteButtons[i]->SetEnabled(true);
    }
    if (IsTwoPlayer())
    {
        // The second player can neither pick nor delete the first player's profile.
        profileTitle->SetText(cInterpreter::GetText("GUI_2NDPLAYER"));
        cProfile* first = CurrentProfile();
        for (int i = 0; i < profileButtonCount; ++i)
        {
            if (first != nullptr && profileNames[i] == first->GetName())
            {
                profileButtons[i]->SetEnabled(false);
                deleteButtons[i]->SetEnabled(false);
            }
        }
    }
    else
    {
        profileTitle->SetText(cInterpreter::GetText("GUI_CHOOSEPLAYER"));
    }
    HideMapChildren();
    SlideAwayMainMenu(false, w);
    mapFadeRate = MapFadeOut;
    SlideTo(profilePanel, Width(w) - 600, 360, 0.5f);
    SlideAwayPanels(w, false, true, false, false, false, false, false);
}

void cMenuInterface::EnterNewPlayer(int w)
{
    SlideAwayPanels(w, false, false, false, false, true, false, false);
    newName = "";
    createOkButton->SetEnabled(false);
    // The very first profile cannot be skipped.
    createBackButton->SetEnabled(profileButtonCount > 0);
    HideMapChildren();
    SlideAwayMainMenu(false, w);
    mapFadeRate = MapFadeOut;
    SlideAwayPanels(w, true, false, false, false, false, false, false);
    SlideTo(createPanel, Width(w) - 600, 400, 0.5f);
}

void cMenuInterface::EnterInGame(int oldMode, int w)
{
    // Back from the pause or help panel the same mission goes on.
    const bool resumed = oldMode == mm_pause || oldMode == mm_help;
    // A mission that starts here was not always entered through the map (the continue question, Try
    // again): it offers save and quit by the map's rule, whatever an earlier visit to the two-player
    // map or an earlier mission switched off. A resumed one keeps the button as its mission left it.
    if (!resumed)
        OfferSaveQuit();
    HideMapChildren();
    cGame* game = Game();
    if (game != nullptr && game->GetLevel() != nullptr)
        PlayMissionMusic();
    SlideAwayMainMenu(true, w);
    SlideAway(briefingPanel, Half(w) - 264, 1300);
    mapFadeRate = MapFadeOut;
    SlideAwayPanels(w, false, false, false, true, false, false, false);
    // Back from the pause or help panel the corner button stays where it is.
    if (!IsTwoPlayer())
    {
        if (!resumed)
            gameMenuButton->SetIPosition(Width(w) - 283, -128);
        SlideTo(gameMenuButton, Width(w) - 283, 16, 5.0f);
        SlideTo(gameHelpButton, Half(w) - 127, 1120, oldMode == mm_help ? 0.0f : 5.0f);
    }
    else
    {
        if (!resumed)
            gameMenuButton->SetIPosition(Half(w) - 127, 1300);
        SlideTo(gameMenuButton, Half(w) - 127, 1120, 5.0f);
    }
    SlideAwayCorners(w);
    SlideAwayPanels(w, false, false, false, false, true, true, true);
    PauseWorld(false);
}

void cMenuInterface::OfferSaveQuit()
{
    // A two-player mission offers no save and quit.
    saveQuitButton->SetEnabled(!IsTwoPlayer());
}

void cMenuInterface::EnterPause(int w)
{
    SlideTo(pausePanel, Half(w) - 248, 256);
    SlideAwayPanels(w, false, false, false, false, true, true, false);
    // A two-player mission has no help: its menu button stands where the help button would.
    if (!IsTwoPlayer())
        SlideTo(gameHelpButton, Half(w) - 127, 1120);
    PauseWorld(true);
}

void cMenuInterface::EnterPopup(int newMode, int w)
{
    for (ciBugButton* hero : heroButtons)
        hero->SetActive(false);
    yesButton->SetActive(true);
    noButton->SetActive(true);
    SlideTo(popupPanel, Half(w) - 315, 256);
    switch (newMode)
    {
    case mm_abortconfirm:
        SlideAwayPanels(w, false, false, false, true, false, false, false);
        popupTitle->SetText(cInterpreter::GetText("GUI_ABORT"));
        popupText->SetText(cInterpreter::GetText("GUI_ABORTSURE"));
        return;
    case mm_startconfirm:
    {
        cString title = cInterpreter::GetText("GUI_STARTMISSION");
        cModule* level = Game() != nullptr ? static_cast<cModule*>(Game()->GetLevelList().Find(selectedLevel)) : nullptr;
        if (level != nullptr)
            title = cInterpreter::GetText(level->GetStringProperty("NameText"));
        popupTitle->SetText(title);
        popupText->SetText(cInterpreter::GetText("GUI_STARTSURE"));
        break;
    }
    case mm_continueconfirm:
        popupTitle->SetText(cInterpreter::GetText("GUI_PLAYSTORYB"));
        popupText->SetText(cInterpreter::GetText("GUI_CONTINUEMISSION"));
        PlayTitleMusic(true);
        SlideAwayMainMenu(true, w);
        break;
    default:
    {
        SlideAwayPanels(w, true, false, false, false, false, false, false);
        popupTitle->SetText(cInterpreter::GetText("GUI_DELETEPROFILE"));
        cProfile* concerned = Game() != nullptr ? Game()->GetProfile(IsTwoPlayer() ? 1 : 0) : nullptr;
        if (concerned != nullptr)
            popupText->SetText(cInterpreter::GetText("GUI_DELETESURE") + concerned->GetStringProperty("PlayerName"));
        SlideAwayMainMenu(true, w);
        break;
    }
    }
    SlideAwayCorners(w);
    mapFadeRate = MapFadeOut;
}

void cMenuInterface::EnterHeroChoice(int w)
{
    for (ciBugButton* hero : heroButtons)
        hero->SetActive(true);
    SlideTo(popupPanel, Half(w) - 315, 256);
    popupTitle->SetText(cInterpreter::GetText("GUI_CHOOSEHERO"));
    if (cProfile* profile = CurrentProfile())
    {
        int owned = 0;
        for (int i = 0; i < HeroCount; ++i)
        {
            if (profile->GetUnlockedBugs().Find(HeroClasses[i]) != nullptr)
            {
                heroButtons[i]->SetBug(nullptr);
                ++owned;
                continue;
            }
            heroButtons[i]->SetEnabled(true);
            heroButtons[i]->kind = ciBugButton::bb_hero;
        }
        if (owned == 2)
            popupTitle->SetText(cInterpreter::GetText("GUI_LASTHERO"));
    }
    yesButton->SetActive(false);
    noButton->SetActive(false);
    statusOkButton->SetEnabled(false);
    popupText->SetText("");
    mapFadeRate = MapFadeOut;
    SlideAwayPanels(w, false, false, false, false, false, false, true);
}

void cMenuInterface::EnterHelp(int w)
{
    SlideTo(helpPanel, Half(w) - 512, 128);
    SlideAway(gameHelpButton, Half(w) - 127, 1300);
    SlideAwayPanels(w, false, false, false, true, false, false, false);
    mapFadeRate = MapFadeOut;
    PauseWorld(true);
}

void cMenuInterface::SlideTo(cInterfaceObject* item, float x, float y, float delay, float duration)
{
    item->MoveTo(x, y, duration, delay, false);
}

void cMenuInterface::SlideAway(cInterfaceObject* item, float x, float y)
{
    item->MoveTo(x, y, 1.0f, 0.0f, true);
}

void cMenuInterface::SlideAwayMainMenu(bool withLogo, int w)
{
    const float W = Width(w);
    const float imageX[WobbledButtons] = {W - 600, W + 100, W + 100, W * 0.5f, W + 100};
    const float imageY[WobbledButtons] = {-600, 100, 800, 1200, 1300};
    for (int i = 0; i < WobbledButtons; ++i)
    {
        SlideAway(mainImages[i], imageX[i], imageY[i]);
        SlideAway(mainButtons[i], W - 400, 1300);
    }
    SlideAway(mainButtons[5], 340, 1400);
    SlideAway(welcomeText, 32, 1300);
    if (withLogo)
        SlideAway(logo, 112, 1200);
}

void cMenuInterface::SlideAwayPanels(int w, bool profile, bool create, bool options, bool pause, bool popup, bool help,
                                     bool status)
{
    const float W = Width(w);
    if (profile)
        SlideAway(profilePanel, W + 200, 360);
    if (create)
        SlideAway(createPanel, W + 200, 400);
    if (options)
        SlideAway(optionsPanel, W + 200, 400);
    if (pause)
        SlideAway(pausePanel, Half(w) - 248, -600);
    if (popup)
        SlideAway(popupPanel, Half(w) - 315, 1300);
    if (help)
        SlideAway(helpPanel, Half(w) - 512, 1300);
    if (status)
        SlideAway(statusPanel, Half(w) - 512, 1300);
}

void cMenuInterface::SlideAwayCorners(int w)
{
    SlideAway(mapMenuButton, Width(w) + 32, 16);
    SlideAway(mapStatusButton, Width(w) + 32, 88);
}

void cMenuInterface::SlideAwayGameButtons(int w)
{
    // The in-mission menu button waits at the top right in a one-player game, at the bottom centre in
    // a two-player one.
    if (IsTwoPlayer())
        SlideAway(gameMenuButton, Half(w) - 127, 1300);
    else
        SlideAway(gameMenuButton, Width(w) - 283, -128);
    SlideAway(gameHelpButton, Half(w) - 127, 1300);
}

void cMenuInterface::HideMapChildren()
{
    const cSearchList& children = mapBackground->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        static_cast<cBody*>(static_cast<cModule*>(children.GetAt(i)))->SetActive(false);
}

void cMenuInterface::PlayTitleMusic(bool resume)
{
    if (g_soundManager == nullptr || !g_soundManager->HasDevice())
        return;
    if (resume)
        g_soundManager->PlayMusic("music/title", 1.0f, 2, 2.0f, savedMusic);
    else
        g_soundManager->PlayMusic("music/title", 1.0f, 0, 0.0f, 0);
}

void cMenuInterface::PlayMissionMusic()
{
    if (g_soundManager == nullptr || !g_soundManager->HasDevice())
        return;
    if (cSoundChannel* channel = g_soundManager->GetMusicChannel())
        savedMusic = channel->GetStreamPosition();
    g_soundManager->PlayMusic("music/" + Game()->GetLevel()->GetStringProperty("Music"), 1.0f, 1, 2.0f, 0);
}

void cMenuInterface::PauseWorld(bool paused)
{
    if (Game() != nullptr && Game()->GetWorld() != nullptr)
        Game()->GetWorld()->SetPaused(paused);
}

