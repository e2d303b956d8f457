// The first mission (level_01) played as a new player would, by the clicks a player makes: a gatherer
// first, then, whenever the nectar allows, a beetle, each launched from the hive's third start, whose
// lane no enemy flow takes. A launch is the pointer on the kind's buy button and a click, then the
// pointer on the start's arrow (aimed again every frame, as the camera steers after the pointer) and
// a click once the world has it under the pointer. Every move and press goes through the game's window
// input, where a recording takes it, so that a recording of the mission carries the whole plan.
//
// The plan looks at the game between frames and gives the input of the next one (Step, before each
// frame); a click that came to nothing (the button or the arrow not yet where the pointer is) is
// simply tried again.
#pragma once

#include "engine/core/WindowInput.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/InterfaceObject.h"
#include "game/Game.h"
#include "game/entities/GameGizmo.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/support/ItemPlace.h"
#include "game/world/GameWorld.h"
#include "game/support/WorldPointer.h"

#include <cmath>
#include <string>

class cGatherersPlan
{
public:
    // The lane of the starts the plan launches from.
    static constexpr int Lane = 2;

    explicit cGatherersPlan(cGame& game) : game(game) {}

    // The input of the next frame; call it before every frame (it does nothing until the mission is in
    // play).
    void Step()
    {
        cGameWorld* world = game.GetWorld();
        cePlayer* player = world != nullptr ? world->GetPlayer(0) : nullptr;
        ceStart* start = world != nullptr ? world->FindStart(0, Lane) : nullptr;
        if (player == nullptr || start == nullptr || world->GetInterface()->GetState() != cGameInterface::hs_playing)
            return;
        ++framesInStage;
        ceBugInfo* card = player->FindCard(launches > 0 ? "littlebeetle" : "ant");
        switch (stage)
        {
        case Waiting:
            if (Ready(*world, *player, card, *start))
                Begin(PointingAtCard);
            break;
        case PointingAtCard:
        {
            ciBugButton* button = BuyButtonOf(*world, card);
            if (button == nullptr || !Ready(*world, *player, card, *start))
            {
                Begin(Waiting);
                break;
            }
            if (cInterfaceInput::GetInstance()->GetHovered() == button)
            {
                Click();
                Begin(Choosing);
            }
            else if (InWindow(PixelOfMiddle(*button)))
                MoveTo(PixelOfMiddle(*button));
            break;
        }
        case Choosing:
            if (player->GetSelectedBugInfo() == card)
                Begin(AimingAtStart);
            else if (framesInStage > 5)
                Begin(Waiting);
            break;
        case AimingAtStart:
        {
            const ceGameGizmo* arrow = ArrowOf(*world, *start);
            if (arrow == nullptr || player->GetSelectedBugInfo() != card || start->IsBurning() || start->IsWaiting())
            {
                Begin(Waiting);
                break;
            }
            if (world->GetHoveredEntity() == arrow)
            {
                Click();
                Begin(Launching);
            }
            else
                MoveTo(IntoWindow(MousePixelOver(*world, arrow->GetPhysicsPosition())));
            break;
        }
        case Launching:
            // The launch cools the start down; a click that missed leaves the bug chosen.
            if (start->IsWaiting())
            {
                ++launches;
                Begin(Waiting);
            }
            else if (framesInStage > 5)
                Begin(AimingAtStart);
            break;
        }
    }

    // The bugs launched so far: the ant, then beetles.
    int Launches() const { return launches; }

private:
    enum eStage
    {
        Waiting,
        PointingAtCard,
        Choosing,
        AimingAtStart,
        Launching
    };

    void Begin(eStage next)
    {
        stage = next;
        framesInStage = 0;
    }

    // What the buy button allows and the start takes: nectar for the price, the kind reloaded, room
    // for another bug, the start neither burning nor cooling down.
    static bool Ready(cGameWorld& world, cePlayer& player, ceBugInfo* card, ceStart& start)
    {
        return card != nullptr && player.GetNectarCount() >= card->GetProperty("Price") &&
               card->GetReloadProgress() >= 1.0f && world.GetBugCount(0) < ciBugButton::MaxBugs &&
               !start.IsBurning() && !start.IsWaiting();
    }

    static ciBugButton* BuyButtonOf(cGameWorld& world, const ceBugInfo* card)
    {
        cGameInterface* ui = world.GetInterface();
        for (int slot = 0; slot < cGameInterface::ChosenSlots; ++slot)
        {
            ciBugButton* button = ui->GetChosenButton(0, slot);
            if (button != nullptr && button->GetBug() == card && button->GetKind() == ciBugButton::bb_buy)
                return button;
        }
        return nullptr;
    }

    static const ceGameGizmo* ArrowOf(cGameWorld& world, const ceStart& start)
    {
        const cSearchList& children = world.GetChildren();
        for (int i = 0; i < children.GetCount(); ++i)
        {
            auto* gizmo = dynamic_cast<const ceGameGizmo*>(static_cast<const cModule*>(children.GetAt(i)));
            if (gizmo != nullptr && gizmo->GetTarget() == &start)
                return gizmo;
        }
        return nullptr;
    }

    // The window pixel of the item's middle.
    static cScreenPixel PixelOfMiddle(const cInterfaceObject& item)
    {
        const cItemPlace middle = MiddleOf(item);
        return PixelOfUnits(middle.x, middle.y);
    }

    static bool InWindow(const cScreenPixel& pixel)
    {
        const cInterfaceInput* input = cInterfaceInput::GetInstance();
        return pixel.x >= 0 && pixel.y >= 0 && pixel.x < input->GetMouseMaxX() && pixel.y < input->GetMouseMaxY();
    }

    // A point off the window is pointed at from its edge: the camera turns towards it, and the next
    // frame aims again.
    static cScreenPixel IntoWindow(cScreenPixel pixel)
    {
        const cInterfaceInput* input = cInterfaceInput::GetInstance();
        pixel.x = pixel.x < 0 ? 0 : (pixel.x >= input->GetMouseMaxX() ? input->GetMouseMaxX() - 1 : pixel.x);
        pixel.y = pixel.y < 0 ? 0 : (pixel.y >= input->GetMouseMaxY() ? input->GetMouseMaxY() - 1 : pixel.y);
        return pixel;
    }

    // A move only where the pointer is not already: a window reports no move that goes nowhere.
    void MoveTo(const cScreenPixel& pixel)
    {
        const cInterfaceInput* input = cInterfaceInput::GetInstance();
        if (pixel.x != input->GetMouseX() || pixel.y != input->GetMouseY())
            game.windowInput->OnMouseMove(pixel.x, pixel.y);
    }

    void Click()
    {
        game.windowInput->MouseDown(0);
        game.windowInput->MouseUp(0);
    }

    cGame& game;
    eStage stage = Waiting;
    int framesInStage = 0;
    int launches = 0;
};
