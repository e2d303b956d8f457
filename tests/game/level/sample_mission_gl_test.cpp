// The sample data's first mission as the front end starts it from the campaign map: after some
// seconds of play on the sample field the computer side's bugs are walking their lanes. The frame is drawn for real (Mesa in software, SDL's offscreen driver) and
// kept in artefacts/; probe pixels decide that the field, its lanes and bugs were drawn over the
// cleared background.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Module.h"
#include "game/bugs/Bug.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "support/FrameArtefact.h"
#include "support/GlDrawSources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

TEST(SampleMissionGlTest, TheFirstMissionPlaysOnTheSampleField)
{
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Prepare());
    headless.UseGl();
    ASSERT_TRUE(headless.Start());
    cGame& game = headless.Game();
    game.SetProfile(0, "profile0");
    cModule::Execute(&game, "LoadLevel level_01");
    ASSERT_TRUE(headless.FinishJobs(0.05f));
    cGameWorld* world = game.GetWorld();
    for (int i = 0; i < 400 && world->GetInterface()->GetState() != cGameInterface::hs_playing; ++i)
        headless.RunFrames(1, 0.05f);
    ASSERT_NE(nullptr, game.GetLevel());
    EXPECT_STREQ("level_01", game.GetLevel()->GetName());
    ASSERT_EQ(cGameInterface::hs_playing, world->GetInterface()->GetState());

    // Twenty seconds of play in frames of a tenth of a second.
    std::set<std::string> walked;
    for (int i = 0; i < 200; ++i)
    {
        headless.RunFrames(1, 0.1f);
        const cSearchList& bugs = g_interpreter->GetGroup("Bugs")->GetMembers();
        for (int b = 0; b < bugs.GetCount(); ++b)
        {
            const ceBug* bug = cLevel::BugAt(bugs, b);
            if (bug->GetState() == bs_walk && bug->GetCurrentWaypoint() != nullptr &&
                bug->GetCurrentWaypoint()->GetType() == "WAYPOINT")
                walked.insert(static_cast<const char*>(bug->GetName()));
        }
    }
    EXPECT_GE(walked.size(), 2u) << "the computer side's flow sends bugs along the lanes";

    // The field, the bugs and the interface drawn, the device left GL no array in the game's memory.
    EXPECT_TRUE(DrawsFromBufferObjects());

    const int width = game.renderer->GetScreenWidth();
    const int height = game.renderer->GetScreenHeight();
    const std::vector<unsigned char> frame = headless.ReadFrame();
    ASSERT_EQ(static_cast<size_t>(width) * height * 4, frame.size());
    ASSERT_TRUE(SaveFrameArtefact("SampleMissionGlTest_TheFirstMissionPlaysOnTheSampleField", frame, width, height));

    // The middle of the screen shows the field: most probes there differ from the cleared corner.
    auto pixel = [&](int x, int y) {
        const unsigned char* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    int drawn = 0;
    int probes = 0;
    for (int y = height / 4; y < height * 3 / 4; y += height / 16)
    {
        for (int x = width / 4; x < width * 3 / 4; x += width / 16)
        {
            ++probes;
            if (pixel(x, y) != 0)
                ++drawn;
        }
    }
    EXPECT_GT(drawn, probes / 2) << drawn << " of " << probes;
}

} // namespace
