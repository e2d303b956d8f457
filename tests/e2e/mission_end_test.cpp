// A defense mission of the program "moltara" won on an X server of its own (xvfb-run), in a window of
// 1600 x 1200 pixels (one interface unit one pixel): the editor test peer starts the sample defense
// level by a script line, and a line of the level's timeline sets its "DefenseTime" to 0 once play
// has begun. The game ends the mission as survived, announces the medal of the strong hive with its
// banner and then reaches the state after the end. The frames of the banner's hold, of the end title
// and of the state after it are read back from the X server into artefacts/; probe pixels decide.
//
// MissionEndTest runs this same program again under xvfb-run with only the MissionEndUnderX test;
// outside that run it is skipped.
#include "support/FrameArtefact.h"
#include "support/XWindowFrame.h"
#include "support/XdotoolGameTest.h"

#include "../tools/ScreenTextures.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{

const char* const UnderX = "ZARN_MISSION_END_TEST_UNDER_XVFB";
constexpr int W = 1600;
constexpr int H = 1200;

// A window is given its size when it takes at most 7/8 of the screen, so the screen is larger.
TEST(MissionEndTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "MissionEndUnderX.*", "-screen 0 2000x1500x24");
}

struct cRgb
{
    int r, g, b;
};

// The colour of the middle of a sample picture.
// The colour of a screen picture at (dx, dy) from its middle, in units of a picture drawn 256 units
// wide.
cRgb ProbeOf(const std::string& name, int dx = 0, int dy = 0)
{
    for (const art::NamedPicture& named : art::ScreenPictures())
    {
        if (named.name != art::FileName(name))
            continue;
        const int x = named.picture.width / 2 + dx * named.picture.width / 256;
        const int y = named.picture.height / 2 + dy * named.picture.height / 256;
        const art::Color& c = named.picture.At(x, y);
        return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
    }
    return {-1, -1, -1};
}

bool Near(const unsigned char* pixel, const cRgb& colour, int tolerance)
{
    return std::abs(pixel[0] - colour.r) <= tolerance && std::abs(pixel[1] - colour.g) <= tolerance &&
           std::abs(pixel[2] - colour.b) <= tolerance;
}

int Brightness(const unsigned char* p)
{
    return p[0] + p[1] + p[2];
}

// Pixels of the rectangle at least `by` brighter in the first frame than in the second.
int Brighter(const cWindowFrame& first, const cWindowFrame& second, int x0, int y0, int x1, int y1, int by)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += Brightness(first.At(x, y)) - Brightness(second.At(x, y)) >= by ? 1 : 0;
    return count;
}

class MissionEndUnderX : public cXdotoolGameTest
{
protected:
    MissionEndUnderX() : cXdotoolGameTest(UnderX) {}

    // Reads the window's frames until one passes the test (at most `seconds`); that frame. When none
    // does, the last frame read is kept as the artefact `missed`.
    cWindowFrame AwaitFrame(double seconds, const char* missed, const std::function<bool(const cWindowFrame&)>& test)
    {
        cWindowFrame last;
        cWindowFrame found = AwaitWindowFrame(window, W, H, seconds, test, &last);
        if (found.Empty() && !last.Empty())
            SaveFrameArtefact(missed, last.rgba, last.width, last.height);
        return found;
    }

    // What the game said, as the peer recorded it.
    std::string Said() { return ReadFile(folder + "/blocks.txt"); }

    std::string window;
};

TEST_F(MissionEndUnderX, ADefenseMissionSurvivedShowsItsMedalAndEnds)
{
    const std::string user = folder + "/user/TovinGames/Moltara";
    std::filesystem::create_directories(user);
    std::ofstream(user + "/config.zsc", std::ios::binary) << "screensize 1600 1200\r\nfullscreen 0\r\n";
    // Once played for a second, the level's timeline runs the line that ends the defense.
    std::ofstream(folder + "/Data/Scripts/Levels/defense_01.zsc", std::ios::binary | std::ios::app)
        << "Script \"wait 1\"\r\nScript \"sp DefenseTime 0\"\r\n";

    // The probe colours are worked out before the game runs: the frames that follow leave no time.
    // The medal's picture at the three places the banner is looked at (its middle lies 10 units
    // below the first).
    const cRgb medal = ProbeOf("GUI/main/medal_gold_03", 0, -10);
    const cRgb medalUpperLeft = ProbeOf("GUI/main/medal_gold_03", -24, -34);
    const cRgb medalLowerRight = ProbeOf("GUI/main/medal_gold_03", 24, 14);
    const cRgb panel = ProbeOf("GUI/Main/maingui_top");
    ASSERT_GE(medal.r, 0);
    ASSERT_GE(panel.r, 0);

    const std::string socket = folder + "/editor.sock";
    int peerInput[2];
    ASSERT_EQ(0, ::pipe(peerInput));
    const pid_t editor = SpawnInFolder({peer, "--socket", socket, "--record", folder + "/blocks.txt", "--timeout",
                                           "150", "--await", "start", "--send", "*/LoadLevel defense_01", "--stdin"},
                                       folder, folder + "/peer.log", "", peerInput);
    ::close(peerInput[0]);
    ASSERT_GT(editor, 0);
    ASSERT_TRUE(Await(10, [&] { return std::filesystem::exists(socket); }));
    const std::string log = folder + "/game.log";
    const pid_t child = SpawnInFolder({game}, folder, log);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); })) << ReadFile(log);

    // The banner holds the gold medal of the strong hive (medal 2, "medal_gold_03") in the middle,
    // 256 units wide, its middle 10 units below y 288: a frame of the banner still growing in shows
    // the picture's colours at the centre only, and the wait goes on past it.
    const cWindowFrame hold = AwaitFrame(90, "MissionEndUnderX_NoBanner", [&](const cWindowFrame& f) {
        return Near(f.At(W / 2, 288), medal, 12) && Near(f.At(W / 2 - 24, 264), medalUpperLeft, 12) &&
               Near(f.At(W / 2 + 24, 312), medalLowerRight, 12);
    });
    ASSERT_FALSE(hold.Empty()) << "no held medal banner\n" << Said();
    EXPECT_TRUE(SaveFrameArtefact("MissionEndUnderX_MedalBannerHold", hold.rgba, hold.width, hold.height));

    // The banner is done while the end title ("Victory", glyphs 128 high at y 688) and the reason
    // line at the top stay; the top panel (its body in its middle) is still in place.
    const cWindowFrame end = AwaitFrame(20, "MissionEndUnderX_NoEndTitle", [&](const cWindowFrame& f) {
        return !Near(f.At(W / 2, 288), medal, 40) && Near(f.At(256, 48), panel, 12);
    });
    ASSERT_FALSE(end.Empty()) << "the banner does not end with the top panel still in place";
    EXPECT_TRUE(SaveFrameArtefact("MissionEndUnderX_EndTitle", end.rgba, end.width, end.height));

    // After the end everything slides away and the world stands still: the top panel leaves last.
    // (The panel is opaque, so the meadow behind it is told from it by a closer look.) The panel has
    // left when its middle and its right part both changed: the essence counter's flash can light
    // the middle alone.
    const unsigned char* right = end.At(440, 60);
    const cRgb panelRight = {right[0], right[1], right[2]};
    // The frame awaited shows all three gone: the end title faded out, the reason line and the panel
    // left.
    const auto titleFaded = [&](const cWindowFrame& f) { return Brighter(end, f, 400, 700, 1200, 816, 90) > 1000; };
    const auto reasonLeft = [&](const cWindowFrame& f) { return Brighter(end, f, 400, 0, 1200, 120, 90) > 300; };
    cWindowFrame last;
    const cWindowFrame over = AwaitWindowFrame(window, W, H, 20, [&](const cWindowFrame& f) {
        return !Near(f.At(256, 48), panel, 20) && !Near(f.At(440, 60), panelRight, 20) && titleFaded(f) && reasonLeft(f);
    }, &last);
    const cWindowFrame& kept = over.Empty() ? last : over;
    EXPECT_TRUE(SaveFrameArtefact("MissionEndUnderX_Over", kept.rgba, kept.width, kept.height));
    ASSERT_FALSE(over.Empty()) << "the end did not give way: the panel " << (Near(last.At(256, 48), panel, 20) ? "stays" : "left")
                               << ", the end title " << (titleFaded(last) ? "faded" : "stays") << ", the reason line "
                               << (reasonLeft(last) ? "left" : "stays");

    const std::string quit = "quit\n";
    EXPECT_EQ(static_cast<ssize_t>(quit.size()), ::write(peerInput[1], quit.data(), quit.size()));
    EXPECT_EQ(0, WaitForExit(child, 30)) << ReadFile(log);
    ::close(peerInput[1]);
    EXPECT_EQ(0, WaitForExit(editor, 30)) << ReadFile(folder + "/peer.log");
}

} // namespace
