// What lies under the pointer in a live world, found by the real mouse ray through the world layer's
// view: a bug shows its health marker, and for a tenth of a second after the pointer has left it, and
// the cursor label names it with its health, coloured by its side; a start gizmo of the player with a
// chosen card says whether a bug can leave there; the label empties when the pointer leaves and when
// the hovered bug goes.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/bugs/Bug.h"
#include "game/entities/GameGizmo.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MissionFixture.h"
#include "game/support/HeadlessGame.h"
#include "game/support/WorldPointer.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

constexpr float Frame = 0.02f;

class WorldHoverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        WriteQuietLevel(headless);
        // A bug kind that no card describes.
        headless.WriteFile("Scripts/Bugs/nocard.zsc", "sp \"Radius\" 4\r\nsp \"InitialHealth\" 30\r\n");
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel quiet_01");
        ASSERT_TRUE(headless.FinishJobs());
        ASSERT_TRUE(world->IsReady());
        label = world->GetInterface()->GetCursorLabel();
    }

    // A bug of the kind and side in the middle of the field, away from the starts and their gizmos.
    ceBug* SpawnInField(const char* kind, int side)
    {
        ceBug* bug = world->SpawnBug(kind, side, 0, false, true);
        if (bug != nullptr)
            bug->SetPosition(cVector3(0.0f, -50.0f, 0.0f));
        return bug;
    }

    bool Hover(cPhysicsEntity* entity) { return HoverOver(*world, entity, Frame); }

    // Frames with the mouse in the top left corner, over nothing, until the world hovers nothing.
    bool Leave()
    {
        cInterfaceInput::GetInstance()->SetMousePixel(0, 0);
        for (int i = 0; i < 100 && world->GetHoveredEntity() != nullptr; ++i)
            world->Update(Frame, Frame);
        return world->GetHoveredEntity() == nullptr;
    }

    ceGameGizmo* GizmoOf(const ceStart* start) const
    {
        const cSearchList& gizmos = g_interpreter->GetGroup("GameGizmos")->GetMembers();
        for (int i = 0; i < gizmos.GetCount(); ++i)
        {
            auto* gizmo = static_cast<ceGameGizmo*>(static_cast<cModule*>(gizmos.GetAt(i)));
            if (gizmo->GetTarget() == start)
                return gizmo;
        }
        return nullptr;
    }

    static std::string Text(const char* identifier) { return static_cast<const char*>(cInterpreter::GetText(identifier)); }
    std::string LabelText() const { return static_cast<const char*>(label->GetText()); }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cText* label = nullptr;
};

} // namespace

TEST_F(WorldHoverTest, ABugUnderThePointerGetsItsNameAndHealthInTheLabel)
{
    struct Case
    {
        const char* kind;
        int side;
        float initialHealth;
        float health;
        const char* text; // null: the label keeps the text it had
        std::uint32_t bottom;
    };
    const Case cases[] = {
        {"ant", 0, 30.0f, 30.0f, "Ant\n100%", 0x40C080FFu},
        // 56.67 %: the whole part.
        {"ant", 1, 30.0f, 17.0f, "Ant\n56%", 0x40FF0000u},
        {"ant", 0, 0.0f, 5.0f, "Ant\n0%", 0x40C080FFu},
        {"nocard", 1, 30.0f, 30.0f, nullptr, 0x40FF0000u},
    };
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.kind) + " of side " + std::to_string(c.side);
        label->SetText("before");
        ceBug* bug = SpawnInField(c.kind, c.side);
        ASSERT_NE(nullptr, bug) << what;
        bug->SetProperty("InitialHealth", c.initialHealth);
        bug->SetProperty("Save_CurrentHealth", c.health);
        ASSERT_TRUE(Hover(bug)) << what;
        EXPECT_EQ(c.text != nullptr ? c.text : "before", LabelText()) << what;
        EXPECT_EQ(0xCFFFFFFFu, label->GetStyle().colors.top) << what;
        EXPECT_EQ(c.bottom, label->GetStyle().colors.bottom) << what;
        // The health marker shows while the pointer is on the bug, also on one without a card.
        EXPECT_FLOAT_EQ(0.1f, bug->GetHitHighlightTime()) << what;
        world->DespawnEntity(bug->GetName());
        world->Update(Frame, Frame);
    }
}

TEST_F(WorldHoverTest, TheMarkerOutlastsThePointerByATenthOfASecond)
{
    ceBug* bug = SpawnInField("ant", 1);
    ASSERT_NE(nullptr, bug);
    ASSERT_TRUE(Hover(bug));
    world->Update(Frame, Frame);
    EXPECT_TRUE(bug->GetMarkerCircle()->IsVisible());
    EXPECT_NE("", LabelText());

    ASSERT_TRUE(Leave());
    EXPECT_EQ("", LabelText()) << "the pointer has left";
    // The last raise to 0.1 came with the last frame over the bug; each frame since counted down.
    EXPECT_GT(bug->GetHitHighlightTime(), 0.1f - 3.0f * Frame);
    EXPECT_TRUE(bug->GetMarkerCircle()->IsVisible());
    for (int i = 0; i < 5; ++i)
        world->Update(Frame, Frame);
    EXPECT_EQ(0.0f, bug->GetHitHighlightTime());
    EXPECT_FALSE(bug->GetMarkerCircle()->IsVisible());
}

TEST_F(WorldHoverTest, TheLabelEmptiesWhenTheHoveredBugGoes)
{
    struct Case
    {
        const char* how;
        void (*remove)(cGameWorld* world, ceBug* bug);
    };
    const Case cases[] = {
        // Dead: deleted by the next frame's pass over the dead.
        {"dies", [](cGameWorld*, ceBug* bug) { bug->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr); }},
        {"is despawned", [](cGameWorld* world, ceBug* bug) { world->DespawnEntity(bug->GetName()); }},
    };
    for (const Case& c : cases)
    {
        ceBug* bug = SpawnInField("ant", 1);
        ASSERT_NE(nullptr, bug) << c.how;
        const cString name = bug->GetName();
        ASSERT_TRUE(Hover(bug)) << c.how;
        ASSERT_NE("", LabelText()) << c.how;
        c.remove(world, bug);
        // The mouse stays where the bug was.
        for (int i = 0; i < 500 && world->FindChild(name) != nullptr; ++i)
            world->Update(Frame, Frame);
        ASSERT_EQ(nullptr, world->FindChild(name)) << c.how;
        EXPECT_EQ(nullptr, world->GetHoveredEntity()) << c.how;
        EXPECT_EQ("", LabelText()) << c.how;
    }
}

TEST_F(WorldHoverTest, AStartGizmoUnderThePointerSaysWhetherABugCanLeave)
{
    cePlayer* player = world->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    player->SetSelectedBugInfo(headless.Game().FindBugInfo("ant"));
    struct Case
    {
        const char* what;
        int index; // of the player's start, each start in a state of its own
        void (*prepare)(ceStart* start);
        int mode;
        const char* text;
        std::uint32_t top;
        std::uint32_t bottom;
    };
    const Case cases[] = {
        {"ready", 0, [](ceStart*) {}, ceGameGizmo::ModeHighlighted, "GUI_STARTHERE", 0xCFFFFFFFu, 0x40C080FFu},
        {"cooling down", 1, [](ceStart* start) { start->OnBugLaunched(); }, ceGameGizmo::ModeWaiting, "GUI_WAIT",
         0x80C0C0C0u, 0x40404040u},
        {"burning", 2, [](ceStart* start) { start->StartBurning(); }, ceGameGizmo::ModeBurning, "GUI_BURNING",
         0x80FFC0C0u, 0x40FF4040u},
    };
    for (const Case& c : cases)
    {
        ceStart* start = world->FindStart(0, c.index);
        ASSERT_NE(nullptr, start) << c.what;
        ceGameGizmo* gizmo = GizmoOf(start);
        ASSERT_NE(nullptr, gizmo) << c.what;
        c.prepare(start);
        ASSERT_TRUE(Hover(gizmo)) << c.what;
        EXPECT_EQ(c.mode, gizmo->GetMode()) << c.what;
        EXPECT_EQ(Text(c.text), LabelText()) << c.what;
        EXPECT_EQ(c.top, label->GetStyle().colors.top) << c.what;
        EXPECT_EQ(c.bottom, label->GetStyle().colors.bottom) << c.what;
        // Leaving it: no label, and the gizmo back to the look of its start.
        const int left = c.mode == ceGameGizmo::ModeHighlighted ? ceGameGizmo::ModeReady : c.mode;
        ASSERT_TRUE(Leave()) << c.what;
        EXPECT_EQ(left, gizmo->GetMode()) << c.what;
        EXPECT_EQ("", LabelText()) << c.what;
    }
}

TEST_F(WorldHoverTest, AGizmoLeftStraightForABugTakesBackItsStartsLook)
{
    cePlayer* player = world->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    player->SetSelectedBugInfo(headless.Game().FindBugInfo("ant"));
    ceGameGizmo* gizmo = GizmoOf(world->FindStart(0, 0));
    ASSERT_NE(nullptr, gizmo);
    ASSERT_TRUE(Hover(gizmo));
    ASSERT_EQ(ceGameGizmo::ModeHighlighted, gizmo->GetMode());
    ceBug* bug = SpawnInField("ant", 1);
    ASSERT_NE(nullptr, bug);
    ASSERT_TRUE(Hover(bug));
    EXPECT_EQ(ceGameGizmo::ModeReady, gizmo->GetMode());
    EXPECT_EQ("Ant\n100%", LabelText());
}

TEST_F(WorldHoverTest, TheLabelShowsWhileItHasATextAndNeverBehindTheMainMenu)
{
    struct Case
    {
        const char* level;
        const char* text;
        bool shown;
    };
    for (const Case& c : {Case{"quiet_01", "Ant\n100%", true}, Case{"quiet_01", "", false},
                          Case{"mainmenu_01", "Ant\n100%", false}})
    {
        if (!(headless.Game().GetLevel()->GetName() == c.level))
        {
            cModule::Execute(&headless.Game(), (std::string("LoadLevel ") + c.level).c_str());
            ASSERT_TRUE(headless.FinishJobs()) << c.level;
        }
        // The pointer over nothing, so that the world leaves the label alone; the frames reach the
        // game screen, whose interface places the label.
        cInterfaceInput::GetInstance()->SetMousePixel(0, 0);
        headless.RunFrames(60, Frame);
        label->SetText(c.text);
        headless.RunFrames(2, Frame);
        ASSERT_EQ(cGame::fs_game, headless.Game().GetFadeState()) << c.level;
        EXPECT_EQ(c.shown, label->IsActive()) << c.level << " '" << c.text << "'";
    }
}
