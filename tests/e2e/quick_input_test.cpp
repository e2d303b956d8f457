// Real input of the program "moltara" on an X server of its own (xvfb-run) whose screen, 1600 x 1200,
// keeps its size when the game asks for another full-screen mode: the options' "High detail" box
// unticked and OK reset the game to 800 x 600 full screen, the picture is stretched over the whole
// screen (one screen pixel an interface unit, as before the reset), and the pointer still hits what is
// drawn under it. Quick presses, whose press and release come within a few milliseconds and so
// between two frames of the game, each take: `xdotool click` moves a volume bar and ticks a box twice
// in a row, and `xdotool key` opens the console with the key left of 1 and closes it with Escape.
//
// Things are found by what the game draws: the options' three check boxes show one picture while
// ticked and another while not, so the boxes tell the options panel and every tick.
//
// QuickInputTest runs this same program again under xvfb-run with only the QuickInputUnderX tests;
// outside that run they are skipped.
#include "support/XdotoolGameTest.h"

#include "game/support/ProfileFixture.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

const char* const UnderX = "ZARN_QUICK_INPUT_TEST_UNDER_XVFB";

TEST(QuickInputTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "QuickInputUnderX.*", "-screen 0 1600x1200x24", 3);
}

struct cPoint
{
    int x, y;
};

// Where the main menu and the options panel rest on a screen 1600 units wide, in screen pixels.
const cPoint StoryButton = {1000 + 128, 580 + 48};
const cPoint OptionsButton = {1300 + 128, 825 + 48};
const cPoint ChangePlayerButton = {340 + 208, 900 + 32};
// The options panel at (1000, 400): its boxes (48 x 48), OK (256 x 64) and effects bar (238 long).
const cPoint FullscreenBox = {1000 + 60 + 24, 400 + 288 + 24};
const cPoint HiresBox = {1000 + 60 + 24, 400 + 348 + 24};
const cPoint CursorBox = {1000 + 60 + 24, 400 + 408 + 24};
const cPoint OptionsOk = {1000 + 132 + 128, 400 + 464 + 32};
const cPoint EffectsBarStart = {1000 + 208, 400 + 144 + 13};
// Parts of the story, options and change-player buttons' bodies beside the pointer on the button,
// where neither the pointer's own picture nor the menu's pictures below the buttons reach.
const cPoint Looked[] = {{StoryButton.x - 80, StoryButton.y - 28},
                         {OptionsButton.x - 80, OptionsButton.y - 28},
                         {ChangePlayerButton.x - 80, ChangePlayerButton.y}};
// Where the pointer waits while a frame is read, away from the items looked at.
const cPoint Aside = {700, 150};

// The mean difference per colour channel between the square of 40 pixels about a point of one frame
// and that about b of another (a square inside a box of 48, so the box's frame and the panel
// around it stay out).
double Difference(const cWindowFrame& f, cPoint a, const cWindowFrame& g, cPoint b)
{
    long total = 0;
    for (int dy = -20; dy < 20; ++dy)
        for (int dx = -20; dx < 20; ++dx)
        {
            const unsigned char* p = f.At(a.x + dx, a.y + dy);
            const unsigned char* q = g.At(b.x + dx, b.y + dy);
            total += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        }
    return total / (40.0 * 40.0 * 3.0);
}

// Two places of one frame; one place of two frames.
double Difference(const cWindowFrame& f, cPoint a, cPoint b)
{
    return Difference(f, a, f, b);
}
double Change(const cWindowFrame& before, const cWindowFrame& after, cPoint at)
{
    return Difference(before, at, after, at);
}

// Whether the square about the point holds a picture rather than one flat colour.
bool Drawn(const cWindowFrame& f, cPoint at)
{
    int low = 255 * 3;
    int high = 0;
    for (int dy = -20; dy < 20; ++dy)
        for (int dx = -20; dx < 20; ++dx)
        {
            const unsigned char* p = f.At(at.x + dx, at.y + dy);
            const int sum = p[0] + p[1] + p[2];
            low = sum < low ? sum : low;
            high = sum > high ? sum : high;
        }
    return high - low > 60;
}

// Whether the square about the point shows a menu button's brown body: red above blue by far, and
// green not well above red. The green meadow behind the menu, the white of the legal notice and the
// black of a screen not drawn yet are none.
bool ButtonBodyAt(const cWindowFrame& f, cPoint at)
{
    long red = 0;
    long green = 0;
    long blue = 0;
    for (int dy = -20; dy < 20; ++dy)
        for (int dx = -20; dx < 20; ++dx)
        {
            red += f.At(at.x + dx, at.y + dy)[0];
            green += f.At(at.x + dx, at.y + dy)[1];
            blue += f.At(at.x + dx, at.y + dy)[2];
        }
    const long pixels = 40 * 40;
    return red > 30 * pixels && blue + 25 * pixels < red && green < red + 15 * pixels;
}

bool Same(const cWindowFrame& f, cPoint a, cPoint b)
{
    return Difference(f, a, b) < 6.0;
}

bool Unlike(const cWindowFrame& f, cPoint a, cPoint b)
{
    return Difference(f, a, b) > 15.0;
}

class QuickInputUnderX : public cXdotoolGameTest
{
protected:
    QuickInputUnderX() : cXdotoolGameTest(UnderX) {}

    void SetUp() override
    {
        cXdotoolGameTest::SetUp();
        if (IsSkipped())
            return;
        log = folder + "/game.log";
        ::setenv("ZARN_LOG_STDERR", "1", 1);
        // A sound device that takes the volumes, so that the configuration keeps what the bar set.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void TearDown() override
    {
        ::unsetenv("ZARN_LOG_STDERR");
        ::unsetenv("SDL_AUDIODRIVER");
        cXdotoolGameTest::TearDown();
    }

    // Starts the game for the player "Mia" with the configuration and waits for its window.
    bool StartGame(const std::string& config)
    {
        WriteFile(user + "/profile0.zsc", "sp \"PlayerName\" \"Mia\"\r\n");
        WriteFile(user + "/config.zsc", config + "LastProfile profile0\r\n");
        gamePid = SpawnInFolder({game}, folder, log);
        return gamePid > 0 && Await(30, [&] { return !(window = FindGameWindow()).empty(); }) &&
               RunXdotool({"windowfocus", "--sync", window});
    }

    std::string Log() { return ReadFile(log); }
    std::string Config() { return ReadFile(user + "/config.zsc"); }
    bool Logged(const std::string& text) { return Log().find(text) != std::string::npos; }

    bool MoveTo(cPoint at)
    {
        return RunXdotool({"mousemove", "--window", window, std::to_string(at.x), std::to_string(at.y)});
    }
    // A click where the pointer has just moved to; the pointer then goes aside, off the items a test
    // looks at.
    bool ClickAt(cPoint at)
    {
        const bool clicked = MoveTo(at) && RunXdotool({"click", "1"});
        // A click that resets the game takes its window away.
        MoveTo(Aside);
        return clicked;
    }

    // A frame of the whole screen that passes the test twice in a row, kept as the artefact `name`.
    cWindowFrame AwaitFrame(double seconds, const std::string& name, const std::function<bool(const cWindowFrame&)>& test)
    {
        return AwaitKeptWindowFrame(window, 1600, 1200, seconds, "QuickInputUnderX_" + name, test, true);
    }

    // The options panel as its boxes show it: the full-screen and cursor boxes ticked, the
    // "High detail" box as `hires` says.
    static bool OptionsShown(const cWindowFrame& f, bool hires)
    {
        return Drawn(f, FullscreenBox) && Same(f, FullscreenBox, CursorBox) &&
               (hires ? Same(f, FullscreenBox, HiresBox) : Unlike(f, FullscreenBox, HiresBox));
    }

    // Waits until the main menu's buttons rest in their places (they drop in, and pass other buttons'
    // places on their way): the frame into `rest`, kept as the artefact `name`.
    bool AwaitMainMenu(cWindowFrame* rest, const std::string& name)
    {
        const bool settled = AwaitStill(window, 60, [&](const cWindowFrame& before, const cWindowFrame& after) {
            for (const cPoint& at : Looked)
            {
                if (!ButtonBodyAt(after, at) || Change(before, after, at) > 2.0)
                    return false;
            }
            return true;
        }, rest);
        SaveFrameArtefact("QuickInputUnderX_" + name, rest->rgba, rest->width, rest->height);
        return settled;
    }

    // Clicks the main menu's options button once its buttons rest in their places, and waits until the
    // options panel has come and stands still.
    bool OpenOptions(bool hires, const std::string& artefact)
    {
        cWindowFrame last;
        if (!AwaitMainMenu(&last, artefact + "Menu") || !ClickAt(OptionsButton))
            return false;
        const bool shown = Await(20, [&] {
            last = ReadWindowFrame(window);
            return OptionsShown(last, hires);
        });
        SaveFrameArtefact("QuickInputUnderX_" + artefact, last.rgba, last.width, last.height);
        // The panel slides in: its boxes are clicked once they stand still.
        return shown && AwaitStill(window, 20, [](const cWindowFrame& before, const cWindowFrame& after) {
                   for (const cPoint& box : {FullscreenBox, HiresBox, CursorBox, OptionsOk})
                   {
                       if (Change(before, after, box) > 2.0)
                           return false;
                   }
                   return true;
               });
    }

    std::string log;
    std::string window;
};

TEST_F(QuickInputUnderX, AfterTheResetTo800x600ThePointerHitsWhatIsDrawnAndQuickClicksTake)
{
    // Full screen at the screen's own size, then the options' reset to 800 x 600.
    ASSERT_TRUE(StartGame("fullscreen 1\r\n")) << Log();
    ASSERT_EQ(1600, Geometry(window, "WIDTH"));
    ASSERT_TRUE(OpenOptions(true, "Options")) << Log();
    ASSERT_TRUE(ClickAt(HiresBox));
    ASSERT_FALSE(AwaitFrame(5, "HighDetailUnticked", [](const cWindowFrame& f) { return OptionsShown(f, false); })
                     .Empty())
        << Log();
    ASSERT_TRUE(ClickAt(OptionsOk));
    ASSERT_TRUE(Await(10, [&] { return Config().find("screensize 800 600") != std::string::npos; })) << Config();
    ASSERT_TRUE(Await(30, [&] { return Logged("Fullscreen 800X600."); })) << Log();
    EXPECT_TRUE(Await(10, [&] { return Logged("The display gave 1600X1200 for 800X600; the picture is stretched over it."); }))
        << Log();
    // The reset made a new window.
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); }));
    ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", window}));
    EXPECT_EQ(1600, Geometry(window, "WIDTH")) << "the screen kept its size";

    // The options button on the right: the panel comes, "High detail" unticked as configured.
    ASSERT_TRUE(OpenOptions(false, "OptionsOpenedAfterTheReset")) << Log();
    ASSERT_FALSE(AwaitFrame(5, "OptionsAfterTheReset", [](const cWindowFrame& f) { return OptionsShown(f, false); })
                     .Empty());

    // One quick click on the cursor box unticks it, a second one 0.8 s later (beyond the double click's
    // half second) ticks it again.
    ASSERT_TRUE(ClickAt(CursorBox));
    EXPECT_FALSE(AwaitFrame(3, "CursorBoxUnticked", [](const cWindowFrame& f) {
                     return Same(f, HiresBox, CursorBox) && Unlike(f, FullscreenBox, CursorBox);
                 }).Empty())
        << "the first quick click";
    ::usleep(500 * 1000);
    ASSERT_TRUE(ClickAt(CursorBox));
    EXPECT_FALSE(AwaitFrame(3, "CursorBoxTickedAgain", [](const cWindowFrame& f) { return OptionsShown(f, false); })
                     .Empty())
        << "the second quick click";

    // A quick click a quarter along the effects bar sets the effect volume there; OK keeps it.
    ASSERT_TRUE(ClickAt({EffectsBarStart.x + 60, EffectsBarStart.y}));
    ASSERT_TRUE(ClickAt(OptionsOk));
    ASSERT_TRUE(Await(10, [&] { return Config().find("SFXVolume 0.25") != std::string::npos; })) << Config();
    EXPECT_NE(std::string::npos, Config().find("customcursors 1")) << Config();
    EXPECT_NE(std::string::npos, Config().find("screensize 800 600")) << Config();

    // Back in the main menu, the pointer over each of three buttons spread over the screen lights that
    // button, and only that one. A lit button differs from its rest by some 30; one that was lit a
    // moment ago still differs a little while its light fades, so each hover waits for a frame with
    // none lit first.
    const cPoint buttons[] = {StoryButton, OptionsButton, ChangePlayerButton};
    cWindowFrame rest;
    ASSERT_TRUE(AwaitMainMenu(&rest, "MainMenu")) << "the main menu's buttons at rest";
    const auto lit = [&](const cWindowFrame& f, int hovered) {
        for (int i = 0; i < 3; ++i)
        {
            const double change = Change(rest, f, Looked[i]);
            if (i == hovered ? change <= 15.0 : change >= 8.0)
                return false;
        }
        return true;
    };
    const auto changes = [&](const cWindowFrame& f) {
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += " " + std::to_string(Change(rest, f, Looked[i]));
        return text;
    };
    for (int hovered = 0; hovered < 3; ++hovered)
    {
        cWindowFrame last;
        ASSERT_FALSE(AwaitWindowFrame(window, 1600, 1200, 10, [&](const cWindowFrame& f) { return lit(f, -1); }, &last)
                         .Empty())
            << "a button stays lit with the pointer aside:" << changes(last);
        ASSERT_TRUE(MoveTo(buttons[hovered]));
        const std::string name = "Hover" + std::to_string(hovered);
        const cWindowFrame shown = AwaitFrame(10, name, [&](const cWindowFrame& f) { return lit(f, hovered); });
        EXPECT_FALSE(shown.Empty()) << name << ": the buttons' changes from their rest:"
                                    << changes(ReadWindowFrame(window));
        ASSERT_TRUE(MoveTo(Aside));
    }
}

// Each round taps the console key (press and release within milliseconds), types a line and
// Return, then taps Escape: the console shows only when the tap opened it, the line runs only
// while it is open, and it is gone only when Escape closed it. Each step waits for the console to
// show or go before the next keys (characters typed before the console opened would be lost).
TEST_F(QuickInputUnderX, QuickTapsOpenAndCloseTheConsoleEveryTime)
{
    MarkConsoleGlyphs();
    ASSERT_TRUE(StartGame("screensize 800 600\r\nfullscreen 1\r\n")) << Log();
    const auto round = [&](int i, double seconds) {
        const std::string word = "Tapped" + std::to_string(i);
        cWindowFrame open;
        const bool opened = RunXdotool({"key", "grave"}) && AwaitConsole(window, true, seconds, &open);
        SaveFrameArtefact(opened ? "QuickInputUnderX_ConsoleOpen" : "QuickInputUnderX_ConsoleNotOpened", open.rgba,
                          open.width, open.height);
        if (!opened)
            return testing::AssertionFailure() << "the tap did not open the console";
        RunXdotool({"type", "--delay", "40", "echo " + word});
        RunXdotool({"key", "Return"});
        if (!Await(seconds, [&] { return Logged("\n" + word + "\n"); }))
            return testing::AssertionFailure() << "the typed line did not run";
        if (!RunXdotool({"key", "Escape"}) || !AwaitConsole(window, false, seconds))
            return testing::AssertionFailure() << "the tap of Escape did not close the console";
        return testing::AssertionSuccess();
    };
    // The first round is tried until the game takes keys.
    int first = 0;
    ASSERT_TRUE(Await(60, [&] {
        const bool opened = round(++first, 3);
        if (!opened)
        {
            RunXdotool({"key", "Escape"});
            AwaitConsole(window, false, 3);
        }
        return opened;
    })) << Log();
    for (int i = first + 1; i <= first + 3; ++i)
        EXPECT_TRUE(round(i, 20)) << "round " << i << "\n" << Log();
    const cWindowFrame closed = ReadWindowFrame(window);
    SaveFrameArtefact("QuickInputUnderX_ConsoleClosed", closed.rgba, closed.width, closed.height);
}

} // namespace

namespace
{

// The text with every CR LF turned into a lone LF, as a tool that writes Unix line ends saves it.
std::string WithLineFeeds(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// A pointer that jumps and clicks before the game's next frame (a tablet, a remote desktop, a fast
// flick) hits the item under its new place. The configuration (its line ends mixed) and the profile
// (lone LF ends) were edited with a tool that writes Unix line ends: both are read line for line.
TEST_F(QuickInputUnderX, AJumpAndAClickInOneFrameHitTheNewPlaceAndLineFeedFilesReadWhole)
{
    cProfileFixture profile;
    profile.playerName = "Mia";
    profile.completedLevels = {"level_01"};
    profile.unlockedBugs = {"ant", "bee", "littlebeetle", "stinkbug"};
    profile.medals[2] = 1;
    profile.numbers["TotalLosses"] = 4.0f;
    profile.numbers["TotalWins"] = 3.0f;
    profile.numbers["TotalEssence"] = 120.0f;
    // The player's volumes, which the profile gives the game over the configuration's.
    profile.numbers["SFXVolume"] = 0.3f;
    profile.numbers["MusicVolume"] = 0.4f;
    WriteFile(user + "/profile0.zsc", WithLineFeeds(profile.Text()));
    WriteFile(user + "/config.zsc", "screensize 1600 1200\r\nfullscreen 1\nSFXVolume 0.30\nMusicVolume 0.40\r\n"
                                    "LastProfile profile0\n");
    gamePid = SpawnInFolder({game}, folder, log);
    ASSERT_GT(gamePid, 0);
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); })) << Log();
    ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", window}));
    // The profile the configuration names opens the main menu, and its options: "High detail" is
    // unticked at the screen's own size.
    ASSERT_TRUE(OpenOptions(false, "LineFeedOptions")) << Log();

    // The pointer rests on "High detail" (its picture drawn there), then jumps to the cursor box and
    // clicks in the same moment.
    const cWindowFrame before = ReadWindowFrame(window);
    ASSERT_TRUE(MoveTo(HiresBox));
    ASSERT_FALSE(AwaitFrame(10, "PointerOnHighDetail", [&](const cWindowFrame& f) {
                     return SquareChange(before, f, HiresBox.x + 20, HiresBox.y + 20) > 3.0;
                 }).Empty())
        << "the pointer is not drawn on the box";
    ASSERT_TRUE(RunXdotool({"mousemove", "--window", window, std::to_string(CursorBox.x), std::to_string(CursorBox.y),
                            "click", "1"}));
    ASSERT_TRUE(MoveTo(Aside));
    EXPECT_FALSE(AwaitFrame(5, "JumpedAndClicked", [](const cWindowFrame& f) {
                     return Same(f, HiresBox, CursorBox) && Unlike(f, FullscreenBox, CursorBox);
                 }).Empty())
        << "the click did not untick the cursor box alone";

    // OK writes the configuration with the player's volumes and the profile with every line it read.
    ASSERT_TRUE(ClickAt(OptionsOk));
    ASSERT_TRUE(Await(10, [&] { return Config().find("customcursors 0") != std::string::npos; })) << Config();
    for (const char* line : {"screensize 1600 1200\r\n", "SFXVolume 0.30\r\n", "MusicVolume 0.40\r\n",
                             "LastProfile profile0\r\n"})
        EXPECT_NE(std::string::npos, Config().find(line)) << line << Config();
    std::string written;
    EXPECT_TRUE(Await(10, [&] {
        written = ReadFile(user + "/profile0.zsc");
        return written.find("sp \"CustomCursors\" 0.0000000000\r\n") != std::string::npos;
    })) << written;
    for (const char* line : {"CompleteLevel \"level_01\"\r\n", "UnlockBug \"stinkbug\"\r\n", "AddMedal 2 1\r\n",
                             "sp \"TotalLosses\" 4.0000000000\r\n", "sp \"TotalWins\" 3.0000000000\r\n",
                             "sp \"TotalEssence\" 120.0000000000\r\n", "sp \"PlayerName\" \"Mia\"\r\n"})
        EXPECT_NE(std::string::npos, written.find(line)) << line << written;
}

} // namespace
