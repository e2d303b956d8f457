// The in-game interface: the item over the 3D view that shows a mission's counters, hive bars, bug
// choice and end banners. In this build it is the frame the world and the level drive: it keeps its
// state (0 hidden to 8), the side panels' flag and the medals earned in the mission, and records
// every medal award, victory and panel change it is given; it draws nothing yet. Its panels, buttons
// and the mission-end rules come with the game's screens.
#pragma once

#include "base/String.h"
#include "engine/gui/EventHandler.h"
#include "engine/gui/InterfaceObject.h"

class ceBugInfo;
class ciBugButton;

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

    // Named "GameInterface", type "GAMEINTERFACE", hidden.
    cGameInterface();

    // State 0 and the mission's medals forgotten.
    void Reset();
    // 1 starts the mission intro, which without panels to slide in ends at once in the playing state.
    // Any other state is taken as given.
    void SetState(int newState);
    int GetState() const { return state; }

    // Slides the two side panels in or out.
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

private:
    bool MayAwardMedals() const;

    int state = StateHidden;
    bool panelsShown = false;
    bool medals[MedalCount] = {};
    cString medalCalls;
    cString victories;
    int showPanelsCount = 0;
};
