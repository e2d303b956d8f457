// Start gizmos on the headless game: placement beyond the lane's first point, the looks of the five
// modes and their colours by side, hiding that makes the gizmo unpickable, easing by frame time only,
// and a start without links.
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/entities/GameGizmo.h"
#include "game/players/Start.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

class GameGizmoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        world->CreatePrototypes();
        start = static_cast<ceStart*>(world->SpawnEntity("S0_0", "START"));
        lane = world->SpawnEntity("w0_1", "WAYPOINT");
        start->SetPositionXYZ(0.0f, 40.0f, 0.0f);
        lane->SetPositionXYZ(0.0f, 0.0f, 0.0f);
        start->ConnectTo(lane);
        gizmo = static_cast<ceGameGizmo*>(world->SpawnEntity("StartArrow", "GAMEGIZMO"));
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    ceStart* start = nullptr;
    cBody* lane = nullptr;
    ceGameGizmo* gizmo = nullptr;
};

} // namespace

TEST_F(GameGizmoTest, AttachedBeyondTheLanesFirstPointAboveTheGround)
{
    EXPECT_TRUE(gizmo->IsInGroup("GameGizmos"));
    EXPECT_EQ(15.0f, gizmo->GetTargetSize());
    gizmo->AttachToStart(start);
    EXPECT_EQ(start, gizmo->GetTarget());
    // The start lies at +y from its lane's first point: the arrow sits 5 beyond it, 10 up.
    const cVector3 at = gizmo->GetPosition();
    EXPECT_FLOAT_EQ(0.0f, at.x);
    EXPECT_FLOAT_EQ(-5.0f, at.y);
    EXPECT_FLOAT_EQ(-10.0f, at.z);
    EXPECT_EQ(0xC0C0C0FFu, gizmo->GetSprite()->GetColor());
    // The label (a two-player game's key letter) is laid out upward for the field, not as on the
    // screen.
    EXPECT_FALSE(gizmo->GetLabel()->IsYDown());
}

TEST_F(GameGizmoTest, ModesSetColourSizeLabelAndPicking)
{
    gizmo->AttachToStart(start);
    struct Case
    {
        int mode;
        int side;
        std::uint32_t color;
        float size;
        bool label;
        bool collidable;
    };
    const std::vector<Case> cases = {
        {0, 0, 0xC0C0C0FFu, 50.0f, true, true},  {0, 1, 0xC0FFC0C0u, 50.0f, true, true},
        {1, 0, 0xFFE0E0FFu, 80.0f, true, true},  {1, 1, 0xFFFFE0E0u, 80.0f, true, true},
        {2, 0, 0xC0C0C0FFu, 0.0f, false, false}, {3, 0, 0xC0C02020u, 30.0f, false, true},
        {4, 1, 0xC0202020u, 30.0f, false, true}, {7, 0, 0xC0C0C0FFu, 50.0f, true, true},
    };
    for (const Case& c : cases)
    {
        start->SetProperty("SideID", static_cast<float>(c.side));
        gizmo->SetMode(c.mode);
        EXPECT_EQ(c.mode, gizmo->GetMode());
        EXPECT_EQ(c.color, gizmo->GetSprite()->GetColor()) << c.mode << "," << c.side;
        EXPECT_EQ(c.size, gizmo->GetTargetSize()) << c.mode;
        EXPECT_EQ(c.label, gizmo->GetLabel()->IsActive()) << c.mode;
        EXPECT_EQ(c.collidable, gizmo->IsCollidable()) << c.mode;
    }
}

TEST_F(GameGizmoTest, SizeEasesByFrameTimeOnly)
{
    gizmo->SetMode(ceGameGizmo::ModeReady);
    for (int i = 0; i < 100; ++i)
        gizmo->Update(0.01f, 0.0f);
    EXPECT_EQ(0.0f, gizmo->GetSize());
    gizmo->Update(0.01f, 0.1f);
    EXPECT_FLOAT_EQ(50.0f * 0.4f, gizmo->GetSize());
    for (int i = 0; i < 200; ++i)
        gizmo->Update(0.01f, 0.05f);
    EXPECT_NEAR(50.0f, gizmo->GetSize(), 0.01f);
}

TEST_F(GameGizmoTest, StartWithoutLinksIsMarkedButNotPlaced)
{
    auto* lonely = static_cast<ceStart*>(world->SpawnEntity("S1_0", "START"));
    gizmo->SetPositionXYZ(3.0f, 4.0f, 5.0f);
    gizmo->AttachToStart(lonely);
    EXPECT_EQ(lonely, gizmo->GetTarget());
    EXPECT_FLOAT_EQ(3.0f, gizmo->GetPosition().x);
    EXPECT_EQ(0xFFFFFFFFu, gizmo->GetSprite()->GetColor());
}
