// The sample field as a player sees it, drawn for real (Mesa in software, SDL's offscreen driver)
// and kept in artefacts/: in the first mission, seen from high above while a bug kind is chosen, each
// side's hive stands behind its starts with a cap of the side's colour, and an ant, a bee and a
// little beetle side by side are told apart by their colours; in the rescue mission the field's
// plants are drawn where they stand. Probe pixels decide.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/render/Layer.h"
#include "engine/render/Renderer.h"
#include "game/bugs/Bug.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/WorldPointer.h"
#include "support/FrameArtefact.h"
#include "support/FrameProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int Width = 1600;
constexpr int Height = 1200;

struct cPixel
{
    int x, y;
};

class SampleFieldGlTest : public testing::Test
{
protected:
    // The level playing, the pointer resting in the middle of the window.
    void Play(const char* level)
    {
        headless.UseGl();
        headless.SetInterfaceWidth(Width);
        ASSERT_TRUE(headless.Start());
        cGame& game = headless.Game();
        game.SetProfile(0, "profile0");
        cModule::Execute(&game, (cString("LoadLevel ") + level));
        ASSERT_TRUE(headless.FinishJobs(0.05f));
        world = game.GetWorld();
        cInterfaceInput* input = cInterfaceInput::GetInstance();
        input->SetMousePixel(input->GetMouseMaxX() / 2, input->GetMouseMaxY() / 2);
        for (int i = 0; i < 400 && world->GetInterface()->GetState() != cGameInterface::hs_playing; ++i)
            headless.RunFrames(1, 0.05f);
        ASSERT_EQ(cGameInterface::hs_playing, world->GetInterface()->GetState());
    }

    // Where a world point lands on the screen under the world layer's view and projection.
    cPixel Project(const cVector3& point) const
    {
        const cScreenPixel p = ProjectToScreen(*world, point, Width, Height);
        return {p.x, p.y};
    }

    static cRgb At(const std::vector<unsigned char>& frame, cPixel p) { return PixelAt(frame, Width, p.x, p.y); }

    // The mean colour in `after` of the pixels within reach of p that differ clearly between the two
    // frames; their number in `count`.
    static cRgb MeanChanged(const std::vector<unsigned char>& before, const std::vector<unsigned char>& after, cPixel p,
                            int reach, int* count)
    {
        int r = 0, g = 0, b = 0;
        *count = 0;
        for (int y = std::max(0, p.y - reach); y <= std::min(Height - 1, p.y + reach); ++y)
            for (int x = std::max(0, p.x - reach); x <= std::min(Width - 1, p.x + reach); ++x)
            {
                const cRgb now = At(after, {x, y});
                if (ColourDifference(At(before, {x, y}), now) <= 40)
                    continue;
                r += now.r;
                g += now.g;
                b += now.b;
                ++*count;
            }
        return *count == 0 ? cRgb{0, 0, 0} : cRgb{r / *count, g / *count, b / *count};
    }

    // The pixel within reach of p that differs most between the two frames, as it is in `after`.
    static cRgb MostChanged(const std::vector<unsigned char>& before, const std::vector<unsigned char>& after, cPixel p,
                            int reach, int* difference)
    {
        cRgb found = At(after, p);
        *difference = 0;
        for (int y = std::max(0, p.y - reach); y <= std::min(Height - 1, p.y + reach); ++y)
            for (int x = std::max(0, p.x - reach); x <= std::min(Width - 1, p.x + reach); ++x)
            {
                const int d = ColourDifference(At(before, {x, y}), At(after, {x, y}));
                if (d > *difference)
                {
                    *difference = d;
                    found = At(after, {x, y});
                }
            }
        return found;
    }

    cFixedTicks ticks{1234};
    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(SampleFieldGlTest, HivesStandBehindTheStartsAndTheKindsAreToldApart)
{
    Play("level_01");
    // Once the mission's opening view has settled, a chosen kind takes the camera up to its
    // farthest, looking straight down.
    headless.RunFrames(100, 0.05f);
    world->GetPlayer(0)->SetSelectedBugInfo(headless.Game().FindBugInfo("ant"));
    headless.RunFrames(100, 0.05f);
    const std::vector<unsigned char> field = headless.ReadFrame();
    ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, field.size());

    // Three kinds held in place between the lanes, facing the enemy.
    const char* const kinds[] = {"ant", "bee", "littlebeetle"};
    ceBug* bugs[3] = {};
    for (int k = 0; k < 3; ++k)
    {
        bugs[k] = world->SpawnBug(kinds[k], 0, 0, false, true);
        ASSERT_NE(nullptr, bugs[k]) << kinds[k];
        bugs[k]->SetPosition(cVector3(-40.0f + 40.0f * k, -90.0f, 0.0f));
        bugs[k]->SetDirection(cVector3(0.0f, -1.0f, 0.0f));
        for (const char* line : {"sp \"Speed\" 0", "sp \"Acceleration\" 0"})
            cModule::Execute(bugs[k], line);
    }
    headless.RunFrames(40, 0.05f);
    const std::vector<unsigned char> frame = headless.ReadFrame();
    EXPECT_TRUE(SaveFrameArtefact("SampleFieldGlTest_HivesAndKinds", frame, Width, Height));

    // Each hive's domes stand over its starts (80 apart) behind them, capped in the side's colour:
    // blue for the player, red for the enemy. The middle dome of the enemy lies under the hint.
    for (float x : {-80.0f, 0.0f, 80.0f})
    {
        const cRgb ours = At(frame, Project(cVector3(x, 58.0f, -19.0f)));
        EXPECT_GT(ours.b, ours.r + 40) << "the player's hive at " << x;
    }
    for (float x : {-80.0f, 80.0f})
    {
        const cRgb theirs = At(frame, Project(cVector3(x, -158.0f, -19.0f)));
        EXPECT_GT(theirs.r, theirs.b + 60) << "the enemy's hive at " << x;
    }

    // Each bug changes the field where it stands, and in a colour of its own (its legs are alike).
    cRgb looks[3];
    for (int k = 0; k < 3; ++k)
    {
        int changed = 0;
        looks[k] = MeanChanged(field, frame, Project(bugs[k]->GetPhysicsPosition()), 10, &changed);
        EXPECT_GT(changed, 20) << kinds[k];
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_GT(ColourDifference(looks[a], looks[b]), 40) << kinds[a] << " and " << kinds[b];
}

TEST_F(SampleFieldGlTest, TheRescueFieldsPlantsAreDrawn)
{
    Play("rescue_01");
    // The mission's title and objective lie over the row of plants while it starts: the frame is
    // taken once they have gone.
    headless.RunFrames(200, 0.05f);
    const std::vector<unsigned char> shown = headless.ReadFrame();
    ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, shown.size());
    EXPECT_TRUE(SaveFrameArtefact("SampleFieldGlTest_RescuePlants", shown, Width, Height));
    const cSearchList& flowers = g_interpreter->GetGroup("Flowers")->GetMembers();
    ASSERT_GT(flowers.GetCount(), 0);
    // Each plant taken deep under the ground: the field where it stood changes back.
    std::vector<cBody*> plants;
    std::vector<cPixel> places;
    for (int i = 0; i < flowers.GetCount(); ++i)
    {
        plants.push_back(dynamic_cast<cBody*>(static_cast<cModule*>(flowers.GetAt(i))));
        places.push_back(Project(plants.back()->GetPosition()));
        plants.back()->SetPosition(plants.back()->GetPosition() + cVector3(0.0f, 0.0f, 1000.0f));
    }
    headless.RunFrames(1, 0.02f);
    const std::vector<unsigned char> hidden = headless.ReadFrame();
    for (std::size_t i = 0; i < plants.size(); ++i)
    {
        int change = 0;
        MostChanged(hidden, shown, places[i], 6, &change);
        EXPECT_GT(change, 40) << static_cast<const char*>(plants[i]->GetName());
    }
}
