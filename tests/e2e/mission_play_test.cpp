// The sample mission level_01 of the program "moltara" played through the in-game interface on an X
// server of its own (xvfb-run), in a window of 1600 x 1200 pixels (one interface unit one pixel):
// the editor test peer starts the level by a script line for a player whose profile has all eleven
// bug kinds, so the bug choice opens; xdotool picks three offered bugs and Start. In play, the
// pointer on a buy button shows that bug's tooltip without a box and on the hive panel the hive's
// tooltip in its box; a click on the buy button and one on a start of the player's hive (its screen
// point worked out from the camera, read through the console) launch a bug, which then walks its
// lane to its end and, a gatherer, turns round and comes home. Frames of the choice, of play, of
// each tooltip and of the ant turned and home are read back from the X server into
// artefacts/; probe pixels decide. The test waits on console lines and frames, never on a clock.
//
// The game records the mission as it is played (--record): its headless replay matches at every
// checksum; the same file with the launch click moved off the start differs, and the step is named;
// cut before its end line it plays to its last frame and says so.
//
// MissionPlayTest runs this same program again under xvfb-run with only the MissionPlayUnderX test;
// outside that run it is skipped.
#include "support/FrameArtefact.h"
#include "support/PictureProbe.h"
#include "support/XWindowFrame.h"
#include "support/XdotoolGameTest.h"

#include "game/support/ProfileFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const char* const UnderX = "ZARN_MISSION_PLAY_TEST_UNDER_XVFB";
constexpr int W = 1600;
constexpr int H = 1200;

// A window is given its size when it takes at most 7/8 of the screen, so the screen is larger.
TEST(MissionPlayTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "MissionPlayUnderX.*", "-screen 0 2000x1500x24");
}

struct cPoint3
{
    double x, y, z;
};

// The interface point (one unit one pixel at W 1600) at which the world point w is seen by a camera
// at p whose up axis is `up` and whose right axis is the world's x axis (a camera without yaw): the
// eye point (w - p) in the camera's axes, through the world layer's field of view of pi / 3.
cPoint3 ScreenPoint(const cPoint3& w, const cPoint3& p, const cPoint3& up)
{
    const cPoint3 d = {w.x - p.x, w.y - p.y, w.z - p.z};
    const cPoint3 forward = {0.0, -up.z, up.y}; // (1, 0, 0) x up
    const double ex = d.x;
    const double ey = d.x * up.x + d.y * up.y + d.z * up.z;
    const double ez = d.y * forward.y + d.z * forward.z;
    const double slope = std::tan(3.14159265358979 / 6.0);
    return {W * (0.5 + ex / (2.0 * ez * slope * W / H)), H * (0.5 - ey / (2.0 * ez * slope)), ez};
}

int Brightness(const unsigned char* p)
{
    return p[0] + p[1] + p[2];
}

// The mean brightness of the rectangle.
double MeanBrightness(const cWindowFrame& frame, int x0, int y0, int x1, int y1)
{
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += Brightness(frame.At(x, y));
    return sum / ((x1 - x0) * (y1 - y0));
}

// Pixels of the rectangle near white in the frame: glyphs of a light text.
int LightPixels(const cWindowFrame& frame, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const unsigned char* p = frame.At(x, y);
            count += p[0] > 200 && p[1] > 200 && p[2] > 150 ? 1 : 0;
        }
    return count;
}

class MissionPlayUnderX : public cXdotoolGameTest
{
protected:
    MissionPlayUnderX() : cXdotoolGameTest(UnderX) {}

    void TearDown() override
    {
        if (peerInput >= 0)
            ::close(peerInput);
        // A run that stopped half-way leaves no program behind.
        for (const pid_t pid : {gamePid, peerPid})
        {
            if (pid > 0)
                WaitForExit(pid, 0);
        }
        cXdotoolGameTest::TearDown();
    }

    // One script line to the game through the peer.
    void Send(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(peerInput, text.data(), text.size()));
    }

    // The console lines the peer recorded, in order.
    std::vector<std::string> ConsoleLines()
    {
        std::vector<std::string> lines;
        std::istringstream record(ReadFile(folder + "/blocks.txt"));
        std::string line;
        const std::string name = "consoleoutput\t";
        while (std::getline(record, line))
        {
            if (line.rfind(name, 0) != 0)
                continue;
            const std::size_t tab = line.find('\t', name.size());
            lines.push_back(tab == std::string::npos ? "" : line.substr(tab + 1));
        }
        return lines;
    }

    // Runs the lines, then an echo of a fresh mark, and waits for the mark: the console lines that
    // the lines gave (those after the previous mark). The game answers between frames, so each call
    // lets at least one frame pass.
    std::vector<std::string> Ask(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            Send(line);
        const std::string mark = "mark" + std::to_string(++marks);
        Send("echo " + mark);
        std::vector<std::string> answer;
        const bool answered = Await(20, [&] {
            const std::vector<std::string> all = ConsoleLines();
            answer.clear();
            for (const std::string& line : all)
            {
                if (line == "mark" + std::to_string(marks - 1))
                    answer.clear();
                else if (line == mark)
                    return true;
                else
                    answer.push_back(line);
            }
            return false;
        });
        EXPECT_TRUE(answered) << "the console did not answer " << mark;
        return answer;
    }

    // n frames of the game at least.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Ask({});
    }

    // The numbers (up to three) of the module's property, read through the console ("Name x y z");
    // false when the module has none (an entity gone meanwhile).
    bool Read(const std::string& module, const std::string& property, cPoint3* v)
    {
        for (const std::string& line : Ask({"*/" + module + "/pp " + property}))
        {
            std::istringstream words(line);
            std::string name;
            if (words >> name && name == property && words >> v->x)
            {
                words >> v->y >> v->z;
                return true;
            }
        }
        return false;
    }

    cPoint3 Vector(const std::string& module, const std::string& property)
    {
        cPoint3 v = {0.0, 0.0, 0.0};
        EXPECT_TRUE(Read(module, property, &v)) << "no " << property << " of " << module;
        return v;
    }

    // The pointer to (x, y) of the window, and frames for the game to route the move.
    void PointAt(int x, int y)
    {
        ASSERT_TRUE(RunXdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}));
        Frames(3);
    }

    void ClickAt(int x, int y)
    {
        PointAt(x, y);
        ASSERT_TRUE(RunXdotool({"click", "1"}));
        Frames(3);
    }

    // Reads the window's frames until one passes the test (at most `seconds`); that frame, kept as
    // the artefact `name`. When none does, the last frame read is kept under that name instead.
    cWindowFrame AwaitFrame(double seconds, const std::string& name,
                            const std::function<bool(const cWindowFrame&)>& test)
    {
        return AwaitKeptWindowFrame(window, W, H, seconds, name, test);
    }

    // Whether chosen slot `slot` shows a bug's picture in its middle: the bugs drawn there (a black
    // ant, a honey bee, a green little beetle, an olive stink bug) are darker in red than the meadow
    // seen through an empty slot, or redder than green.
    static bool ShowsBug(const cWindowFrame& f, int slot)
    {
        const unsigned char* p = f.At(76, 156 + 120 * slot);
        return p[0] < 80 || p[0] > p[1];
    }

    // The names of the world's entities of the type, as "lm" lists them.
    std::vector<std::string> NamesOfType(const std::string& type)
    {
        std::vector<std::string> names;
        const std::string tail = "[" + type + "]";
        for (const std::string& line : Ask({"root", "enter GameWorld", "lm", "root"}))
        {
            if (line.size() > tail.size() + 1 && line[0] == ' ' &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                names.push_back(line.substr(1, line.size() - tail.size() - 1));
        }
        return names;
    }

    static double Distance(const cPoint3& a, const cPoint3& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }

    // The entity of the type nearest to the point, or "".
    std::string NearestOfType(const std::string& type, const cPoint3& point)
    {
        std::string nearest;
        double best = 1e30;
        for (const std::string& name : NamesOfType(type))
        {
            cPoint3 at = {0.0, 0.0, 0.0};
            if (!Read("GameWorld/" + name, "Position", &at))
                continue;
            const double d = Distance(at, point);
            if (d < best)
            {
                best = d;
                nearest = name;
            }
        }
        return nearest;
    }

    // Pixels of the rectangle whose brightness differs by at least `by` between the frames.
    static int Changed(const cWindowFrame& a, const cWindowFrame& b, int x0, int y0, int x1, int y1, int by)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += std::abs(Brightness(a.At(x, y)) - Brightness(b.At(x, y))) >= by ? 1 : 0;
        return count;
    }

    // "moltara --replay FILE --headless": what it printed, and its exit code in *code.
    std::string Replay(const std::string& path, int* code)
    {
        const std::string out = folder + "/replay.out";
        const pid_t child = SpawnInFolder({game, "--replay", path, "--headless"}, folder, out);
        *code = child > 0 ? WaitForExit(child, 900) : -1;
        return ReadFile(out);
    }

    std::string window;
    pid_t gamePid = 0;
    pid_t peerPid = 0;
    int peerInput = -1;
    int marks = 0;
};

TEST_F(MissionPlayUnderX, ThreeBugsChosenABugBoughtAndLaunchedWalksItsLane)
{
    const std::string user = folder + "/user/TovinGames/Moltara";
    std::filesystem::create_directories(user);
    std::ofstream(user + "/config.zsc", std::ios::binary)
        << "screensize 1600 1200\r\nfullscreen 0\r\nLastProfile profile0\r\n";
    cProfileFixture profile;
    profile.playerName = "Mia";
    profile.unlockedBugs = {"ant",          "bee",         "cricket",    "dragonfly", "firefly", "ladybird",
                            "littlebeetle", "rhinobeetle", "stagbeetle", "stinkbug",  "wildbee"};
    std::ofstream(user + "/profile0.zsc", std::ios::binary) << profile.Text();

    const std::string socket = folder + "/editor.sock";
    int pipeEnds[2];
    ASSERT_EQ(0, ::pipe(pipeEnds));
    peerPid = SpawnInFolder({peer, "--socket", socket, "--record", folder + "/blocks.txt", "--timeout", "150",
                             "--await", "start", "--send", "*/LoadLevel level_01", "--stdin"},
                            folder, folder + "/peer.log", "", pipeEnds);
    ::close(pipeEnds[0]);
    peerInput = pipeEnds[1];
    ASSERT_GT(peerPid, 0);
    ASSERT_TRUE(Await(10, [&] { return std::filesystem::exists(socket); }));
    const std::string log = folder + "/game.log";
    const std::string recording = folder + "/play.replay";
    gamePid = SpawnInFolder({game, "--record", recording}, folder, log);
    ASSERT_GT(gamePid, 0);
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); })) << ReadFile(log);

    // The choice: the panel's honey rim at its left edge (its body is see-through, over the offered
    // buttons), and the ant fixed in the first slot.
    const cRgb panel = ProbeOf("GUI/Menu/menu_briefing_panel", 3, 352);
    const cWindowFrame choice = AwaitFrame(60, "MissionPlayUnderX_Choice", [&](const cWindowFrame& f) {
        return Near(f.At(482 - 253, 576), panel, 32) && ShowsBug(f, 0);
    });
    ASSERT_FALSE(choice.Empty()) << ReadFile(log);
    for (int slot = 1; slot < 4; ++slot)
        EXPECT_FALSE(ShowsBug(choice, slot)) << slot;

    // The first three offered bugs (bee, little beetle, stinkbug, by their priority) go into the
    // slots after the ant; then Start.
    for (int i = 0; i < 3; ++i)
    {
        ClickAt(316 + 112 * i, 396);
        EXPECT_FALSE(AwaitFrame(5, "MissionPlayUnderX_Chose" + std::to_string(i + 1),
                                [&](const cWindowFrame& f) { return ShowsBug(f, i + 1); })
                         .Empty())
            << "offered bug " << i;
    }
    ClickAt(652, 848);

    // Play: the camera follows the first enemy while its text shows and the buy buttons make way;
    // then they come back, the four chosen bugs in the first four slots.
    EXPECT_FALSE(AwaitFrame(20, "MissionPlayUnderX_FirstEnemy", [&](const cWindowFrame& f) {
                     return !Near(f.At(482 - 253, 576), panel, 60) && !ShowsBug(f, 0);
                 }).Empty());
    // The hive panel in place too.
    const cRgb hive = ProbeOf("GUI/Main/maingui_base_small");
    cWindowFrame play = AwaitFrame(30, "MissionPlayUnderX_Play", [&](const cWindowFrame& f) {
        return ShowsBug(f, 0) && ShowsBug(f, 1) && ShowsBug(f, 2) && ShowsBug(f, 3) && !ShowsBug(f, 4) &&
               Near(f.At(160, 1144), hive, 12);
    });
    ASSERT_FALSE(play.Empty()) << ReadFile(log);

    // The ant's buy button: with a bug chosen for launching the camera backs off to look straight
    // down, whatever the pointer does. The tooltips are looked at meanwhile, the camera standing
    // still; the ant's own tooltip has faded out first.
    ClickAt(76, 156);
    PointAt(800, 700);
    Frames(30);
    const cWindowFrame before = AwaitFrame(5, "MissionPlayUnderX_NoTooltip", [](const cWindowFrame&) { return true; });

    // The bee's buy button: its tooltip beside the pointer, without a box.
    PointAt(76, 276);
    const cWindowFrame buy = AwaitFrame(5, "MissionPlayUnderX_BuyTooltip", [&](const cWindowFrame& f) {
        return LightPixels(f, 124, 276, 424, 316) > LightPixels(before, 124, 276, 424, 316) + 40;
    });
    ASSERT_FALSE(buy.Empty()) << "no tooltip for the buy button";
    EXPECT_GT(MeanBrightness(buy, 110, 280, 122, 330), 0.85 * MeanBrightness(before, 110, 280, 122, 330))
        << "a buy button's tooltip has no box in play";

    // The hive panel: its tooltip in a box, which darkens the panel beneath it.
    PointAt(800, 700);
    const cWindowFrame gone = AwaitFrame(5, "MissionPlayUnderX_TooltipGone", [&](const cWindowFrame& f) {
        return LightPixels(f, 124, 276, 424, 316) <= LightPixels(before, 124, 276, 424, 316) + 10;
    });
    EXPECT_FALSE(gone.Empty()) << "the tooltip does not fade out";
    PointAt(60, 1130);
    const cWindowFrame hiveTip = AwaitFrame(5, "MissionPlayUnderX_HiveTooltip", [&](const cWindowFrame& f) {
        return MeanBrightness(f, 94, 1092, 106, 1150) < 0.7 * MeanBrightness(gone, 94, 1092, 106, 1150);
    });
    EXPECT_FALSE(hiveTip.Empty()) << "no box for the hive panel's tooltip";

    // The camera at rest: the screen point of the arrow of the hive's start "S0_2", on the lane that
    // no enemy takes.
    cPoint3 camera = Vector("GameWorld/Camera", "Position");
    ASSERT_TRUE(Await(20, [&] {
        const cPoint3 now = Vector("GameWorld/Camera", "Position");
        const cPoint3 up = Vector("GameWorld/Camera", "Direction");
        const bool still = Distance(now, camera) < 0.02;
        camera = now;
        return still && up.y > 0.99999;
    })) << "the camera does not settle";
    const cPoint3 up = Vector("GameWorld/Camera", "Direction");
    const cPoint3 start = Vector("GameWorld/S0_2", "Position");
    const std::string arrow = NearestOfType("GAMEGIZMO", start);
    ASSERT_FALSE(arrow.empty());
    const cPoint3 at = ScreenPoint(Vector("GameWorld/" + arrow, "Position"), camera, up);
    ASSERT_GT(at.z, 0.0) << "the arrow is in front of the camera";
    const std::vector<std::string> bugsBefore = NamesOfType("BUG");
    cPoint3 nectarBefore = {0.0, 0.0, 0.0};
    ASSERT_TRUE(Read("GameWorld/Player0", "NectarCount", &nectarBefore));

    // The launch costs the ant's price (while the hive may take in nectar meanwhile).
    ClickAt(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
    cPoint3 nectarAfter = {0.0, 0.0, 0.0};
    ASSERT_TRUE(Read("GameWorld/Player0", "NectarCount", &nectarAfter));
    EXPECT_LT(nectarAfter.x, nectarBefore.x);

    // The new bug nearest to the start: it has walked a little already.
    std::string launched;
    double nearest = 25.0;
    for (const std::string& name : NamesOfType("BUG"))
    {
        cPoint3 where = {0.0, 0.0, 0.0};
        if (std::find(bugsBefore.begin(), bugsBefore.end(), name) != bugsBefore.end() ||
            !Read("GameWorld/" + name, "Position", &where))
            continue;
        const double d = Distance(where, start);
        if (d < nearest)
        {
            nearest = d;
            launched = name;
        }
    }
    ASSERT_FALSE(launched.empty()) << "no bug at the start";

    // It walks its lane, and the count reads 1/20: its first glyph is drawn anew.
    PointAt(800, 700);
    const cPoint3 first = Vector("GameWorld/" + launched, "Position");
    ASSERT_TRUE(Await(20, [&] {
        cPoint3 now = first;
        return Read("GameWorld/" + launched, "Position", &now) && Distance(now, first) > 5.0;
    })) << "the bug stands";
    const cWindowFrame walking = AwaitFrame(5, "MissionPlayUnderX_Walking", [&](const cWindowFrame& f) {
        return Changed(play, f, 336, 16, 366, 60, 60) > 20;
    });
    EXPECT_FALSE(walking.Empty()) << "the count still reads 0/20";

    // The ant, a gatherer, walks its lane until it takes a nectar lying there (or reaches the
    // lane's end), turns round and comes home again.
    auto returning = [&] {
        cPoint3 flag = {0.0, 0.0, 0.0};
        return Read("GameWorld/" + launched, "Save_Returning", &flag) && flag.x != 0.0;
    };
    ASSERT_TRUE(Await(40, returning)) << "the ant never turned round";
    const cPoint3 turned = Vector("GameWorld/" + launched, "Position");
    // Where it turns depends on where the nectar lies, which the recording's seed decides.
    EXPECT_LT(turned.y, start.y - 10.0) << "it turned along its lane";
    Frames(10);
    EXPECT_FALSE(AwaitFrame(5, "MissionPlayUnderX_Turned", [](const cWindowFrame&) { return true; }).Empty());
    ASSERT_TRUE(Await(40, [&] { return !returning(); })) << "the ant never came home";
    const cPoint3 home = Vector("GameWorld/" + launched, "Position");
    EXPECT_LT(Distance(home, start), 40.0) << "home at its start";
    EXPECT_FALSE(AwaitFrame(5, "MissionPlayUnderX_Home", [](const cWindowFrame&) { return true; }).Empty());

    Send("quit");
    EXPECT_EQ(0, WaitForExit(gamePid, 30)) << ReadFile(log);
    gamePid = 0;
    ::close(peerInput);
    peerInput = -1;
    EXPECT_EQ(0, WaitForExit(peerPid, 30)) << ReadFile(folder + "/peer.log");
    peerPid = 0;

    // The recording, ended by the quit.
    const std::string played = ReadFile(recording);
    ASSERT_NE(std::string::npos, played.find("\nend ")) << played.substr(0, 2000);
    EXPECT_NE(std::string::npos, played.find("\nd 0\n")) << "the clicks are in it";
    int code = -1;
    std::string printed = Replay(recording, &code);
    EXPECT_NE(std::string::npos, printed.find("Replay matches: ")) << printed;
    EXPECT_EQ(0, code);

    // The launch click's pointer move, taken 300 pixels to the left of the start's arrow: no ant
    // walks that lane, the battle takes another course.
    const std::string launchMove =
        "\nm " + std::to_string(std::lround(at.x)) + " " + std::to_string(std::lround(at.y)) + "\n";
    const std::size_t moved = played.rfind(launchMove);
    ASSERT_NE(std::string::npos, moved) << launchMove;
    std::string changed = played;
    changed.replace(moved, launchMove.size(),
                    "\nm " + std::to_string(std::lround(at.x) - 300) + " " + std::to_string(std::lround(at.y)) + "\n");
    std::ofstream(folder + "/changed.replay", std::ios::binary) << changed;
    printed = Replay(folder + "/changed.replay", &code);
    EXPECT_NE(std::string::npos, printed.find("Replay differs at step ")) << printed;
    EXPECT_EQ(1, code);
    EXPECT_TRUE(std::filesystem::exists(folder + "/changed.replay.replayed.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/changed.replay.matched.txt"));

    // Cut before its end line, as a kill leaves it.
    std::ofstream(folder + "/cut.replay", std::ios::binary) << played.substr(0, played.rfind("end "));
    printed = Replay(folder + "/cut.replay", &code);
    EXPECT_NE(std::string::npos, printed.find("The replay ends early, at step ")) << printed;
    EXPECT_EQ(0, code);
}

} // namespace
