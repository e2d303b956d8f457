// What the tests read of the menu layer: its screens' items, counters and clocks, which the game
// itself reaches only from inside the layer.
#pragma once

#include "game/screens/MenuInterface.h"

// Gives tests direct reads of cMenuInterface's members through static functions that take the menu
// as a const pointer and keep no state of their own. A test drives the menu through its events and
// modes, as the helpers in MenuRoutes.h do, and reads the outcome here. Widgets come back as the
// menu's own non-const pointers, so the same pointer can go back into OnEvent as the sender of a
// click. The menu must not be null, and an index must lie inside the member's array, except in
// GetOptionsBox and GetVolumeBar, which answer null outside their range.
struct cMenuAccess
{
    static int GetPendingMode(const cMenuInterface* menu) { return menu->pendingMode; }
    static float GetPendingDelay(const cMenuInterface* menu) { return menu->pendingDelay; }
    // Slots 0 to count - 1 have a profile name. ProfileButtonsOf then looks at slot count itself
    // for the new-player button: with two profiles, slots 0 and 1 are names and slot 2 is that
    // button.
    static int GetProfileButtonCount(const cMenuInterface* menu) { return menu->profileButtonCount; }
    // Slot equal to the profile count may be asked for only while it is below MaxProfileButtons,
    // and can be null; ProfileButtonsOf checks both in that order.
    static cButton* GetProfileButton(const cMenuInterface* menu, int slot) { return menu->profileButtons[slot]; }
    static cButton* GetDeleteButton(const cMenuInterface* menu, int slot) { return menu->deleteButtons[slot]; }
    static const cString& GetProfileName(const cMenuInterface* menu, int slot) { return menu->profileNames[slot]; }
    // The index is the button's place in the menu's array. OpenStatusPage relies on 3 being the
    // one that opens the status page, so a new order there has to be followed in MenuRoutes.h.
    static cButton* GetMainButton(const cMenuInterface* menu, int i) { return menu->mainButtons[i]; }
    // The level buttons are found among this panel's children; MapButtonsOf walks them and skips
    // whatever is not a cButton.
    static ciImagePanel* GetMapBackground(const cMenuInterface* menu) { return menu->mapBackground; }
    static cButton* GetSaveQuitButton(const cMenuInterface* menu) { return menu->saveQuitButton; }
    static float GetWobble(const cMenuInterface* menu, int i) { return menu->buttonWobble[i]; }
    static int GetHelpPage(const cMenuInterface* menu) { return menu->helpPage; }
    static bool IsFromMainMenu(const cMenuInterface* menu) { return menu->fromMainMenu; }
    static float GetMapZoomRate(const cMenuInterface* menu) { return menu->mapZoomRate; }
    static float GetMapFadeRate(const cMenuInterface* menu) { return menu->mapFadeRate; }
    // The whole and 0.05 s steps the last update counted.
    static int GetHalfSecondSteps(const cMenuInterface* menu) { return menu->halfSecondSteps; }
    static int GetCountSteps(const cMenuInterface* menu) { return menu->countSteps; }
    static float GetMapZoom(const cMenuInterface* menu) { return menu->mapZoom; }
    static cText* GetMapHint(const cMenuInterface* menu) { return menu->mapHint; }
    static cText* GetLegalText(const cMenuInterface* menu) { return menu->legalText; }
    static float GetMapFade(const cMenuInterface* menu) { return menu->mapFade; }
    static const cString& GetSelectedLevel(const cMenuInterface* menu) { return menu->selectedLevel; }
    static ciImagePanel* GetBriefingPanel(const cMenuInterface* menu) { return menu->briefingPanel; }
    static cText* GetBriefingTitle(const cMenuInterface* menu) { return menu->briefingTitle; }
    static cText* GetBriefingText(const cMenuInterface* menu) { return menu->briefingText; }
    // A reference to the live member, so it shows later typing as well. EraseTypedName asks for it
    // before each Backspace and stops once the length is 0.
    static const cString& GetNewName(const cMenuInterface* menu) { return menu->newName; }
    static cButton* GetCreateOkButton(const cMenuInterface* menu) { return menu->createOkButton; }
    static cText* GetNameExistsText(const cMenuInterface* menu) { return menu->nameExistsText; }
    static cButton* GetOptionsOkButton(const cMenuInterface* menu) { return menu->optionsOkButton; }
    // Refers to the menu's own record, not a copy: a test that compares before and after has to
    // copy it first, and the reference must not outlive the menu.
    static const cMenuInterface::cMissionRecord& GetMissionRecord(const cMenuInterface* menu)
    {
        return menu->missionRecord;
    }
    static int GetShownEssence(const cMenuInterface* menu) { return menu->shownEssence; }
    static int GetMedalRevealStep(const cMenuInterface* menu) { return menu->medalRevealStep; }
    static int GetBugRevealStep(const cMenuInterface* menu) { return menu->bugRevealStep; }
    static ciBugButton* GetStatusBugButton(const cMenuInterface* menu, int i) { return menu->statusBugButtons[i]; }
    static ciBugButton* GetHeroButton(const cMenuInterface* menu, int i) { return menu->heroButtons[i]; }
    static cText* GetStatusText(const cMenuInterface* menu, bool right)
    {
        return right ? menu->statusRightText : menu->statusLeftText;
    }
    static cText* GetHeadline(const cMenuInterface* menu) { return menu->statusHeadline; }
    static cText* GetMedalText(const cMenuInterface* menu, int i) { return menu->medalTexts[i]; }
    static ciImagePanel* GetMedalImage(const cMenuInterface* menu, int i) { return menu->medalImages[i]; }
    static cText* GetEssenceText(const cMenuInterface* menu) { return menu->essenceText; }

    // The senders of the screens' buttons, for the tests that click them.
    static cButton* GetProfileBackButton(const cMenuInterface* menu) { return menu->profileBackButton; }
    static cButton* GetCreateBackButton(const cMenuInterface* menu) { return menu->createBackButton; }
    static cButton* GetMapMenuButton(const cMenuInterface* menu) { return menu->mapMenuButton; }
    // Clicked by OpenStatusPage after it has switched the menu to mm_map; the way in decides where
    // the status page's OK leads.
    static cButton* GetMapStatusButton(const cMenuInterface* menu) { return menu->mapStatusButton; }
    static cButton* GetStatusOkButton(const cMenuInterface* menu) { return menu->statusOkButton; }
    static cButton* GetStatusAgainButton(const cMenuInterface* menu) { return menu->statusAgainButton; }
    static cButton* GetContinueButton(const cMenuInterface* menu) { return menu->continueButton; }
    static cButton* GetAbortButton(const cMenuInterface* menu) { return menu->abortButton; }
    static cButton* GetGameMenuButton(const cMenuInterface* menu) { return menu->gameMenuButton; }
    static cButton* GetGameHelpButton(const cMenuInterface* menu) { return menu->gameHelpButton; }
    static cButton* GetYesButton(const cMenuInterface* menu) { return menu->yesButton; }
    static cButton* GetNoButton(const cMenuInterface* menu) { return menu->noButton; }
    static cButton* GetHelpOkButton(const cMenuInterface* menu) { return menu->helpOkButton; }
    // TurnToHelpPage clicks this HelpPages times before any click on the next button, so its count
    // starts from the first page whichever page was showing.
    static cButton* GetHelpPrevButton(const cMenuInterface* menu) { return menu->helpPrevButton; }
    static cButton* GetHelpNextButton(const cMenuInterface* menu) { return menu->helpNextButton; }
    static int GetDeleteIndex(const cMenuInterface* menu) { return menu->deleteIndex; }
    static cText* GetWelcomeText(const cMenuInterface* menu) { return menu->welcomeText; }

    // 0 full screen, 1 high resolution, 2 custom cursors.
    static cButton* GetOptionsBox(const cMenuInterface* menu, int i)
    {
        // The three boxes are separate members, gathered here on each call so that a test can loop
        // over them. The order of this list fixes what i means: 2 gives cursorBox, while -1 and 3
        // give null.
        cButton* const boxes[3] = {menu->fullscreenBox, menu->hiresBox, menu->cursorBox};
        return i >= 0 && i < 3 ? boxes[i] : nullptr;
    }
    // The bar (fill false) or its fill of index 0 effects or 1 music, on the pause panel or the options.
    static ciImagePanel* GetVolumeBar(const cMenuInterface* menu, bool pause, int i, bool fill)
    {
        // Both bounds are checked before an array is touched, because the same index serves all
        // four arrays below.
        if (i < 0 || i > 1)
            return nullptr;
        // The panel is chosen first, then bar or fill: pause false, i 1 and fill true give
        // optionsVolumeFills[1], the music fill on the options screen.
        if (pause)
            return fill ? menu->pauseVolumeFills[i] : menu->pauseVolumeBars[i];
        return fill ? menu->optionsVolumeFills[i] : menu->optionsVolumeBars[i];
    }
};
