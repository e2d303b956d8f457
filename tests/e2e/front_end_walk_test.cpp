// The front end of the program "moltara" walked through as a new player would, on an X server of its
// own (xvfb-run), in a window of 1600 x 1200 pixels (one interface unit one pixel) on a fresh user
// folder: the legal notice, the new-profile entry (a name typed, Return), the main menu with its
// welcome line, the options (a box toggled, OK), the campaign map, level_01 started from its map
// button, the pause (Escape), save and quit, the main menu's question to continue (Yes), a win, the
// results page, the status page, and the profile deleted from the profile list. A second walk in a
// window of 1920 x 1200 goes as far as the mission, where the map button lies elsewhere. A third
// saves a mission, opens the two-player map with a second profile, continues the saved mission,
// closes the window in it, starts again, and the mission is still there to continue. A fourth starts
// with a saved mission whose world half is damaged: Yes to continue it leaves the player on the map,
// told so, and credited nothing.
//
// Every click goes where the screens' construction puts its item. After each screen has settled its
// frame is read back from the X server into artefacts/ and a probe pixel or two decide; the profile,
// the configuration and the saved mission's two files are checked at every step.
//
// FrontEndWalkTest runs this same program again under xvfb-run with only the FrontEndWalkUnderX
// tests (the saved mission's walk in a run of its own); outside that run they are skipped.
#include "support/PictureProbe.h"
#include "support/XdotoolGameTest.h"

#include "support/X11Library.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

namespace
{

const char* const UnderX = "ZARN_FRONT_END_WALK_TEST_UNDER_XVFB";
const char* const SavedMissionWalk = "FrontEndWalkUnderX.ASavedMissionContinuedAfterTheTwoPlayerMapSurvivesAClose";
const char* const InstalledWalk = "FrontEndWalkUnderX.AnInstalledGameStartedFromAnyFolderLeavesItsPrefixAsItWas";
const char* const DamagedSaveWalk = "FrontEndWalkUnderX.ADamagedSavedMissionLeavesThePlayerOnTheMapWithTheMessage";

// A window is given its size when it takes at most 7/8 of the screen, so the screen is larger than
// either window.
TEST(FrontEndWalkTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX,
                           ("FrontEndWalkUnderX.*:-" + std::string(SavedMissionWalk) + ":" + InstalledWalk + ":" + DamagedSaveWalk).c_str(),
                           "-screen 0 2200x1400x24", 2);
}

// The installed game's walk, on a server of its own.
TEST(FrontEndWalkTest, TheInstalledGameUnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, InstalledWalk, "-screen 0 2200x1400x24");
}

// The walk with a saved mission and a restart runs on a server of its own, within its own time.
TEST(FrontEndWalkTest, TheSavedMissionWalkUnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, SavedMissionWalk, "-screen 0 2200x1400x24");
}

// So does the walk with a saved mission that cannot be continued.
TEST(FrontEndWalkTest, TheDamagedSaveWalkUnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, DamagedSaveWalk, "-screen 0 2200x1400x24");
}

struct cPoint
{
    int x, y;
};

// Where the screens put their items in a window W units wide (the menu's construction and its mode
// switch): the items' resting places plus the point clicked or probed inside them.
struct cLayout
{
    explicit cLayout(int width) : w(width) {}

    // The middle of an item of `size` whose left top corner is at `at`.
    static cPoint Middle(cPoint at, cPoint size) { return {at.x + size.x / 2, at.y + size.y / 2}; }

    int w;
    // Main menu: the title logo (1024 x 256) and the buttons (256 x 96; change player 416 x 64).
    cPoint logoMiddle() const { return {112 + 512, 128}; }
    // The gold hexagons at both ends of the logo, 128 units in from its sides.
    cPoint logoLeftHexagon() const { return {112 + 128, 128}; }
    cPoint logoRightHexagon() const { return {112 + 1024 - 128, 128}; }
    cPoint storyButton() const { return Middle({w - 600, 580}, {256, 96}); }
    cPoint twoPlayerButton() const { return Middle({w - 400, 600}, {256, 96}); }
    cPoint optionsButton() const { return Middle({w - 300, 825}, {256, 96}); }
    cPoint changePlayerButton() const { return Middle({340, 900}, {416, 64}); }
    cPoint welcomeLine() const { return {32, 800}; }
    // The new-profile entry (512 x 288), the options panel (496 x 560), the profile list (512 x 768).
    cPoint createPanel() const { return {w - 600, 400}; }
    cPoint optionsPanel() const { return {w - 600, 400}; }
    cPoint cursorBox() const { return Middle({optionsPanel().x + 60, optionsPanel().y + 408}, {48, 48}); }
    cPoint optionsOk() const { return Middle({optionsPanel().x + 132, optionsPanel().y + 464}, {256, 64}); }
    cPoint profilePanel() const { return {w - 600, 360}; }
    // Slot 0's profile button lies at (48, 120) in the list, its delete button (48 x 48) at (348, 6) in it.
    cPoint deleteButton0() const { return Middle({profilePanel().x + 48 + 348, profilePanel().y + 120 + 6}, {48, 48}); }
    // With one profile listed the new-player button (416 x 64) takes slot 1, at (48, 192).
    cPoint newPlayerButton1() const { return Middle({profilePanel().x + 48, profilePanel().y + 192}, {416, 64}); }
    // The pause panel (496 x 560) with its save-and-quit button (448 x 64).
    cPoint pausePanel() const { return {w / 2 - 248, 256}; }
    cPoint saveQuitButton() const { return Middle({pausePanel().x + 24, pausePanel().y + 448}, {448, 64}); }
    // The yes/no pop-up (630 x 352) with its yes button (256 x 64).
    cPoint popupPanel() const { return {w / 2 - 315, 256}; }
    cPoint yesButton() const { return Middle({popupPanel().x + 48, popupPanel().y + 256}, {256, 64}); }
    // The status and results panel (1024 x 960) with its OK (256 x 64).
    cPoint statusPanel() const { return {w / 2 - 512, 128}; }
    cPoint statusOk() const { return Middle({statusPanel().x + 740, statusPanel().y + 845}, {256, 64}); }
    // The campaign map's corner buttons (256 x 64).
    cPoint mapMenuButton() const { return Middle({w - 283, 16}, {256, 64}); }
    cPoint mapStatusButton() const { return Middle({w - 283, 88}, {256, 64}); }

    // A map button's middle on the screen, the mouse standing on it. The map picture at rest lies at
    // x = W/2 - 910 x 1200/1024 - 1200/1024 x scroll, and scroll = (2133 - W) x (mouse - W/2) / W x
    // 1024/1200 follows the mouse; the button sits at MapX x 1200/1024 in the picture. With the
    // mouse on the button's middle c (a 102 x 103 image) the two solve to mouse - W/2 =
    // (c - 1066.40625) x W / 2133.
    cPoint MapButton(float mapX, float mapY) const
    {
        const double middle = mapX * 1200.0 / 1024.0 + 51.0;
        const double mouse = w / 2 + (middle - 910.0 * 1200.0 / 1024.0) * w / 2133.0;
        return {int(std::lround(mouse)), int(std::lround(mapY * 1200.0 / 1024.0 + 51.0))};
    }
};

// level_01's place on the campaign map ("MapX", "MapY" of its script).
constexpr float Level01MapX = 440.0f;
constexpr float Level01MapY = 720.0f;

bool White(const unsigned char* p)
{
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

// The colours the sample pictures show at known places (a panel's body, the tick of a check box, the
// yellow of the warning sign), worked out before the game runs (the frames that follow leave no
// time), from the sample pictures made once.
struct cProbes
{
    cProbes() = default;
    explicit cProbes(const std::vector<art::NamedPicture>& pictures)
        : companyLogo(ProbeOf(pictures, "GUI/menu/company_logo_01", 384, 256)),
          titleLogo(ProbeOf(pictures, "GUI/menu/logo_01")),
          logoHexagon(ProbeOf(pictures, "GUI/menu/logo_01", 128, 128)),
          pausePanel(ProbeOf(pictures, "GUI/menu/menu_pause_panel")),
          popupPanel(ProbeOf(pictures, "GUI/menu/menu_popup_panel")),
          statusPanel(ProbeOf(pictures, "GUI/menu/menu_status_panel")),
          profilePanel(ProbeOf(pictures, "GUI/menu/menu_profile_panel")),
          checkedBox(Tinted(ProbeOf(pictures, "GUI/menu/check_in", 34, 40), 0xC0, 0xC0, 0xC0)),
          topPanel(ProbeOf(pictures, "GUI/Main/maingui_top")),
          rim(ProbeOf(pictures, "GUI/menu/menu_profile_panel", 3, 384)),
          newMarker(Tinted(ProbeOf(pictures, "GUI/gizmos/warning_01", 62, 62), 0xFF, 0xCF, 0x00))
    {
    }

    static cRgb Tinted(cRgb c, int r, int g, int b) { return {c.r * r / 255, c.g * g / 255, c.b * b / 255}; }

    cRgb companyLogo = {};
    cRgb titleLogo = {};
    cRgb logoHexagon = {};
    cRgb pausePanel = {};
    cRgb popupPanel = {};
    cRgb statusPanel = {};
    cRgb profilePanel = {};
    // The tick of a checked box (48 units for its 64 pixels, at (34, 40) of them), not hovered, drawn
    // in C0C0C0.
    cRgb checkedBox = {};
    cRgb topPanel = {};
    // The honey rim of every menu panel, a few units in from its left edge.
    cRgb rim = {};
    // The "new mission" marker over a map button: the warning picture's yellow beside its mark,
    // tinted orange (FFCF00).
    cRgb newMarker = {};
};

class FrontEndWalkUnderX : public cXdotoolGameTest
{
protected:
    FrontEndWalkUnderX() : cXdotoolGameTest(UnderX) {}

    void SetUp() override
    {
        cXdotoolGameTest::SetUp();
        if (IsSkipped())
            return;
        log = folder + "/game.log";
        ::setenv("ZARN_LOG_STDERR", "1", 1);
        probes = cProbes(art::ScreenPictures());
    }

    void TearDown() override
    {
        ::unsetenv("ZARN_LOG_STDERR");
        cXdotoolGameTest::TearDown();
    }

    // Starts the game in a window of width x height on the fresh user folder (only the window's size
    // configured) and waits for its window.
    bool StartGame(int width, int height, const std::string& moreConfig = "")
    {
        w = width;
        h = height;
        std::ofstream(user + "/config.zsc", std::ios::binary)
            << "screensize " << width << " " << height << "\r\nfullscreen 0\r\n" << moreConfig;
        gamePid = SpawnInFolder({game}, folder, log);
        return gamePid > 0 && Await(30, [&] { return !(window = FindGameWindow()).empty(); }) &&
               RunXdotool({"windowfocus", "--sync", window});
    }

    // Starts the game again on the user folder as the last run left it, logging into a new file.
    bool RestartGame()
    {
        log = folder + "/game-again.log";
        gamePid = SpawnInFolder({game}, folder, log);
        return gamePid > 0 && Await(30, [&] { return !(window = FindGameWindow()).empty(); }) &&
               RunXdotool({"windowfocus", "--sync", window});
    }

    // The window closed as a window manager closes it (WM_DELETE_WINDOW); true once the game has
    // ended by itself.
    bool CloseWindowAndAwaitExit()
    {
        cX11 x;
        if (!x.Load())
            return false;
        Display* display = x.OpenDisplay(nullptr);
        if (display == nullptr)
            return false;
        XEvent close = {};
        close.xclient.type = ClientMessage;
        close.xclient.window = static_cast<Window>(std::stoul(window));
        close.xclient.message_type = x.InternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(x.InternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        x.SendEvent(display, close.xclient.window, False, NoEventMask, &close);
        x.Sync(display, False);
        x.CloseDisplay(display);
        const bool ended = WaitForExit(gamePid, 30) == 0;
        gamePid = 0;
        return ended;
    }

    std::string Log() { return ReadFile(log); }
    std::string UserFile(const std::string& name) { return ReadFile(user + "/" + name); }
    bool UserFileExists(const std::string& name) { return std::filesystem::exists(user + "/" + name); }
    bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // How often the log holds the line so far.
    int Logged(const std::string& line)
    {
        const std::string text = Log();
        int count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }

    // A frame of the screen once it has settled (two passing frames in a row), kept as the artefact `name`.
    cWindowFrame AwaitFrame(double seconds, const std::string& name, const std::function<bool(const cWindowFrame&)>& test,
                            bool steady = true)
    {
        return AwaitKeptWindowFrame(window, w, h, seconds, name, test, steady);
    }

    bool MoveTo(cPoint at)
    {
        return RunXdotool({"mousemove", "--window", window, std::to_string(at.x), std::to_string(at.y)});
    }
    bool ClickAt(cPoint at) { return MoveTo(at) && RunXdotool({"click", "1"}); }
    // Clicks at the point until `done` holds (a click may land while the item still slides in).
    bool ClickUntil(cPoint at, double seconds, const std::function<bool()>& done)
    {
        return Await(seconds, [&] {
            ClickAt(at);
            return Await(2, done);
        });
    }

    bool Type(const std::string& text) { return RunXdotool({"type", "--delay", "80", text}); }

    // Whether the campaign or two-player map shows at rest: its dark frame lies along the clear band
    // at its top, 167 units down, once it has zoomed in.
    bool MapShown(const cWindowFrame& f)
    {
        const cRgb mapFrame = {50, 41, 16};
        return Near(f.At(100, 167), mapFrame, 24);
    }

    // Whether the title logo stands at its place: its dark body in the middle and its gold hexagons
    // at both ends (the campaign map's top band has a body of about the same colour).
    bool LogoShown(const cWindowFrame& f)
    {
        const cLayout at(w);
        return Near(f.At(at.logoMiddle().x, at.logoMiddle().y), probes.titleLogo, 24) &&
               Near(f.At(at.logoLeftHexagon().x, at.logoLeftHexagon().y), probes.logoHexagon, 32) &&
               Near(f.At(at.logoRightHexagon().x, at.logoRightHexagon().y), probes.logoHexagon, 32);
    }

    // Whether the pixel at the panel's point lies near the colour of its body (panels drawn at alpha
    // E0 show the world through by an eighth) and its rim lies at its left edge, so that the panel
    // has come to rest there.
    bool PanelAt(const cWindowFrame& f, cPoint panel, cPoint inside, const cRgb& colour)
    {
        return Near(f.At(panel.x + inside.x, panel.y + inside.y), colour, 40) &&
               Near(f.At(panel.x + 3, panel.y + inside.y), probes.rim, 48);
    }

    // The new-profile entry at (W - 600, 400): above the typed name its body shows one colour across
    // the panel, and its honey rim (7 units) stands out of it at the left edge.
    bool NewProfileEntryShown(const cWindowFrame& f)
    {
        const cPoint panel = cLayout(w).createPanel();
        // Its gold rim at both sides, at rest, and the inside darker than the rim; both are
        // translucent, so what the field shows through them (the hives) only tints them.
        const auto at = [&](int x) { return f.At(panel.x + x, panel.y + 112); };
        const auto gold = [](const unsigned char* p) { return p[0] > 150 && p[1] > 120 && p[2] < 120; };
        const auto brightness = [](const unsigned char* p) { return p[0] + p[1] + p[2]; };
        const int rim = brightness(at(3));
        return gold(at(3)) && gold(at(508)) && brightness(at(200)) < rim - 60 && brightness(at(312)) < rim - 60 &&
               !White(f.At(100, 100));
    }

    // The screens, each once it has settled.
    void ExpectLegalNotice();
    void ExpectNewProfileEntry();
    void CreateProfile(const std::string& name);
    void ExpectMainMenu(const std::string& artefact);
    bool AwaitMenuAtRest(cWindowFrame* rest);
    void ToggleCursorsInOptions();
    void StartLevel01FromTheMap();
    void ExpectMissionPlayed(const std::string& artefact);
    void PauseAndSaveAndQuit();
    void ContinueTheSavedMission(const std::string& when = "");
    void OpenTheTwoPlayerMapAndLeaveIt(const std::string& second);
    void LeaveTheMapForTheMainMenu(const std::string& artefact);
    void CloseInTheMission();
    void WinTheMission();
    void LeaveResultsForStatus();
    void DeleteTheProfile();
    void RefusedSavedMissionLeavesThePlayerOnTheMap();

    std::string log;
    std::string window;
    int w = 0;
    int h = 0;
    cProbes probes;
    const std::string name = "Mia";
};

// The legal notice with the company logo on the white of the front end, while the menu level loads
// behind it (the sample data has no brand logo). The mouse pointer may stand on the logo's middle, so
// it is probed beside it.
void FrontEndWalkUnderX::ExpectLegalNotice()
{
    const cWindowFrame legal = AwaitFrame(20, "FrontEndWalkUnderX_LegalNotice" + std::to_string(w), [&](const cWindowFrame& f) {
        return Near(f.At(w / 2 - 256 + 384, 344 + 256), probes.companyLogo, 24) && White(f.At(100, 100));
    });
    EXPECT_FALSE(legal.Empty()) << Log();
    EXPECT_FALSE(UserFileExists("profile0.zsc"));
}

// The new-profile entry slides in.
void FrontEndWalkUnderX::ExpectNewProfileEntry()
{
    const cWindowFrame entry = AwaitFrame(30, "FrontEndWalkUnderX_NewProfileEntry" + std::to_string(w),
                                          [&](const cWindowFrame& f) { return NewProfileEntryShown(f); });
    ASSERT_FALSE(entry.Empty()) << Log();
    EXPECT_FALSE(UserFileExists("profile0.zsc")) << "the player makes the profile";
    EXPECT_FALSE(Contains(UserFile("config.zsc"), "LastProfile"));
}

// Typing logs every character with its glyph; Return makes the profile file and the current profile,
// and the configuration names it.
void FrontEndWalkUnderX::CreateProfile(const std::string& typed)
{
    ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", window}));
    // The last letter's line ("0061 = 97" for the a) shows that the name is complete.
    ASSERT_TRUE(Type(typed));
    ASSERT_TRUE(Await(10, [&] { return Logged("0061 = 97") > 0; })) << Log();
    const std::string saved = "Profile 'profile0' = '" + typed + "' saved.";
    ASSERT_TRUE(Await(20, [&] {
        HoldKey("Return");
        return Await(2, [&] { return Logged(saved) > 0; });
    })) << Log();
    EXPECT_TRUE(Await(5, [&] { return Logged("Setting profile0 to 'profile0'.") > 0; })) << Log();
    EXPECT_TRUE(Contains(UserFile("profile0.zsc"), "\"" + typed + "\""));
    EXPECT_TRUE(Contains(UserFile("profile0.zsc"), "MissionInProgress 0"));
    EXPECT_TRUE(Await(5, [&] { return Contains(UserFile("config.zsc"), "LastProfile profile0"); }))
        << UserFile("config.zsc");
}

// The title logo at (112, 0) once it has dropped in; the welcome line at (32, 800) draws the player's
// name fully opaque in its glyphs' colours (FFFFC0 at the top to FF8040 at the bottom), the rest of
// the line at alpha 8F, which the world behind dims.
void FrontEndWalkUnderX::ExpectMainMenu(const std::string& artefact)
{
    const cLayout at(w);
    const cPoint welcome = at.welcomeLine();
    const cWindowFrame menu = AwaitFrame(40, artefact, [&](const cWindowFrame& f) {
        if (!LogoShown(f))
            return false;
        int opaque = 0;
        for (int y = welcome.y; y < welcome.y + 64; ++y)
            for (int x = welcome.x; x < welcome.x + 1024; ++x)
            {
                const unsigned char* p = f.At(x, y);
                opaque += p[0] > 235 && p[1] > 190 && p[2] < 180 ? 1 : 0;
            }
        return opaque > 100;
    });
    EXPECT_FALSE(menu.Empty()) << Log();
    cWindowFrame rest;
    EXPECT_TRUE(AwaitMenuAtRest(&rest)) << "the main menu's buttons do not come to rest";
}

// The buttons land 3.2 s after the mode began and then wobble for a moment: the bodies of the story,
// options and change-player buttons, beside their middles (where the pointer may stand), stand still.
bool FrontEndWalkUnderX::AwaitMenuAtRest(cWindowFrame* rest)
{
    const cLayout at(w);
    const cPoint bodies[] = {{at.storyButton().x - 80, at.storyButton().y - 28},
                             {at.optionsButton().x - 80, at.optionsButton().y - 28},
                             {at.changePlayerButton().x - 80, at.changePlayerButton().y}};
    return AwaitStill(window, 30, [&](const cWindowFrame& before, const cWindowFrame& after) {
        for (const cPoint& body : bodies)
        {
            if (SquareChange(before, after, body.x, body.y) > 2.0)
                return false;
        }
        return true;
    }, rest);
}

// The options panel slides in; the custom-cursor box, ticked as the configuration has it, takes the
// other image at the click, and OK writes the configuration with the new choice and goes back to the
// main menu without a reset.
void FrontEndWalkUnderX::ToggleCursorsInOptions()
{
    const cLayout at(w);
    const cPoint panel = at.optionsPanel();
    // The panel's body shows between the effects bar and the full-screen label.
    const auto optionsShown = [&](const cWindowFrame& f) { return PanelAt(f, panel, {260, 276}, probes.pausePanel); };
    ASSERT_TRUE(ClickUntil(at.optionsButton(), 20, [&] { return optionsShown(ReadWindowFrame(window)); })) << Log();
    const cPoint centre = at.cursorBox();
    const cPoint box = {centre.x + 2, centre.y + 6};
    const cWindowFrame options = AwaitFrame(5, "FrontEndWalkUnderX_Options", [&](const cWindowFrame& f) {
        return optionsShown(f) && Near(f.At(box.x, box.y), probes.checkedBox, 16);
    });
    ASSERT_FALSE(options.Empty()) << "custom cursors are on at first, their box ticked";

    // Unticked, the box shows its cream ground where the tick was. A click that does not take is
    // given again.
    const auto unticked = [&](const cWindowFrame& f) {
        const unsigned char* p = f.At(box.x, box.y);
        return !Near(p, probes.checkedBox, 24) && p[0] * 100 > p[1] * 50;
    };
    ASSERT_TRUE(ClickUntil(box, 10, [&] { return unticked(ReadWindowFrame(window)); })) << Log();
    ASSERT_FALSE(AwaitFrame(5, "FrontEndWalkUnderX_OptionsToggled", unticked).Empty()) << Log();

    const int saves = Logged("Profile 'profile0' = '" + name + "' saved.");
    ASSERT_TRUE(ClickUntil(at.optionsOk(), 10, [&] { return Contains(UserFile("config.zsc"), "customcursors 0"); }))
        << UserFile("config.zsc");
    const std::string config = UserFile("config.zsc");
    EXPECT_TRUE(Contains(config, "screensize " + std::to_string(w) + " " + std::to_string(h))) << config;
    EXPECT_TRUE(Contains(config, "fullscreen 0")) << config;
    EXPECT_TRUE(Contains(config, "LastProfile profile0")) << config;
    // The profile is written right after the configuration.
    EXPECT_TRUE(Await(5, [&] { return Logged("Profile 'profile0' = '" + name + "' saved.") > saves; }))
        << "the profile keeps the choice";
    EXPECT_TRUE(Contains(UserFile("profile0.zsc"), "CustomCursors")) << UserFile("profile0.zsc");
    ExpectMainMenu("FrontEndWalkUnderX_MainMenuAfterOptions");
}

// The story button opens the campaign map; level_01's button, found where the map's scroll puts it
// with the mouse on it, wears the blinking marker of a new mission; a click starts the level.
void FrontEndWalkUnderX::StartLevel01FromTheMap()
{
    const cLayout at(w);
    const cPoint button = at.MapButton(Level01MapX, Level01MapY);
    // The marker is centred on the button; the pointer stands there, so the marker is probed up and
    // left of it, on its yellow, while the marker blinks at full alpha.
    const auto markerShown = [&](const cWindowFrame& f) {
        return Near(f.At(button.x - 10, button.y - 10), probes.newMarker, 16);
    };
    ASSERT_TRUE(ClickUntil(at.storyButton(), 20, [&] {
        MoveTo(button);
        return markerShown(ReadWindowFrame(window));
    })) << Log();
    // The marker blinks at a quarter of a second: one frame is enough.
    const cWindowFrame map = AwaitFrame(5, "FrontEndWalkUnderX_Map" + std::to_string(w), markerShown, false);
    ASSERT_FALSE(map.Empty());
    EXPECT_FALSE(UserFileExists("profile0_level.zsc"));
    EXPECT_FALSE(UserFileExists("profile0_world.zsc"));
    // Clicks until the map gives way: the loading fade darkens it to the load screen's colour at the
    // corners, where the map shows its meadow (or the mission shows already).
    const cRgb loadColour = {0x30, 0x20, 0x00};
    const auto leaving = [&](const cWindowFrame& f) {
        return (Near(f.At(40, h - 40), loadColour, 12) && Near(f.At(w - 40, h / 2), loadColour, 12)) ||
               Near(f.At(256, 48), probes.topPanel, 12);
    };
    ASSERT_TRUE(Await(30, [&] {
        ClickAt(button);
        return Await(5, [&] { return leaving(ReadWindowFrame(window)); });
    })) << Log();
}

// The mission is played once the in-game interface's top panel has slid in at (0, 0).
void FrontEndWalkUnderX::ExpectMissionPlayed(const std::string& artefact)
{
    const cWindowFrame played = AwaitFrame(40, artefact, [&](const cWindowFrame& f) {
        return Near(f.At(256, 48), probes.topPanel, 12);
    });
    ASSERT_FALSE(played.Empty()) << Log();
}

// Escape pauses the mission: the pause panel slides in at (W/2 - 248, 256), its body seen
// between the music bar and the continue button. Save and quit writes the mission's two files and
// the profile with its mission in progress, and returns to the main menu.
void FrontEndWalkUnderX::PauseAndSaveAndQuit()
{
    const cLayout at(w);
    const cPoint panel = at.pausePanel();
    const auto paused = [&](const cWindowFrame& f) { return PanelAt(f, panel, {260, 276}, probes.pausePanel); };
    ASSERT_TRUE(Await(20, [&] {
        HoldKey("Escape");
        return Await(2, [&] { return paused(ReadWindowFrame(window)); });
    })) << Log();
    ASSERT_FALSE(AwaitFrame(3, "FrontEndWalkUnderX_Pause", paused).Empty());

    ASSERT_TRUE(ClickUntil(at.saveQuitButton(), 10, [&] { return Logged("Game saved.") > 0; })) << Log();
    EXPECT_TRUE(UserFileExists("profile0_level.zsc"));
    EXPECT_TRUE(UserFileExists("profile0_world.zsc"));
    EXPECT_TRUE(Contains(UserFile("profile0_level.zsc"), "level_01")) << UserFile("profile0_level.zsc");
    EXPECT_TRUE(Contains(UserFile("profile0.zsc"), "MissionInProgress 1")) << UserFile("profile0.zsc");
    EXPECT_TRUE(Contains(UserFile("config.zsc"), "LastProfile profile0")) << UserFile("config.zsc");
    ExpectMainMenu("FrontEndWalkUnderX_MainMenuAfterSave");
}

// The story button asks first whether to continue the saved mission; Yes resumes it.
void FrontEndWalkUnderX::ContinueTheSavedMission(const std::string& when)
{
    const cLayout at(w);
    const cPoint panel = at.popupPanel();
    // The pop-up's body shows below its question text.
    const auto asked = [&](const cWindowFrame& f) { return PanelAt(f, panel, {315, 214}, probes.popupPanel); };
    ASSERT_TRUE(ClickUntil(at.storyButton(), 20, [&] { return asked(ReadWindowFrame(window)); })) << Log();
    ASSERT_FALSE(AwaitFrame(3, "FrontEndWalkUnderX_ContinueQuestion" + when, asked).Empty());
    ASSERT_TRUE(ClickUntil(at.yesButton(), 10, [&] { return !asked(ReadWindowFrame(window)); })) << Log();
    ExpectMissionPlayed("FrontEndWalkUnderX_Resumed" + when);
    EXPECT_TRUE(UserFileExists("profile0_level.zsc"));
    EXPECT_TRUE(UserFileExists("profile0_world.zsc"));
}

// Two players: the second player's profile list (the first player's profile in it cannot be
// taken), a new profile for the second player, whose Return opens the two-player map; its menu
// button goes back to the main menu.
void FrontEndWalkUnderX::OpenTheTwoPlayerMapAndLeaveIt(const std::string& second)
{
    const cLayout at(w);
    const cPoint list = at.profilePanel();
    const auto listed = [&](const cWindowFrame& f) { return PanelAt(f, list, {256, 400}, probes.profilePanel); };
    ASSERT_TRUE(ClickUntil(at.twoPlayerButton(), 20, [&] { return listed(ReadWindowFrame(window)); })) << Log();
    ASSERT_FALSE(AwaitFrame(3, "FrontEndWalkUnderX_SecondPlayersList", listed).Empty());
    ASSERT_TRUE(ClickUntil(at.newPlayerButton1(), 20, [&] { return !listed(ReadWindowFrame(window)); })) << Log();
    ASSERT_FALSE(AwaitFrame(20, "FrontEndWalkUnderX_SecondPlayersEntry", [&](const cWindowFrame& f) {
                     return NewProfileEntryShown(f);
                 }).Empty());
    ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(Type(second));
    ASSERT_TRUE(Await(10, [&] { return Logged("006E = 110") > 0; })) << Log();
    const std::string saved = "Profile 'profile1' = '" + second + "' saved.";
    ASSERT_TRUE(Await(20, [&] {
        HoldKey("Return");
        return Await(2, [&] { return Logged(saved) > 0; });
    })) << Log();
    ASSERT_FALSE(AwaitFrame(20, "FrontEndWalkUnderX_TwoPlayerMap", [&](const cWindowFrame& f) {
                     return !LogoShown(f) && MapShown(f);
                 }).Empty());
    ASSERT_NO_FATAL_FAILURE(LeaveTheMapForTheMainMenu("FrontEndWalkUnderX_MainMenuAfterTwoPlayerMap"));
}

// Once the map is at rest and its menu button stands still in its corner (it slides back in from
// the right edge after the status page), the button is clicked until the map begins to leave, never
// after: the main menu's buttons drop in through that corner, and a click that met the quit button
// on its way down would end the game.
void FrontEndWalkUnderX::LeaveTheMapForTheMainMenu(const std::string& artefact)
{
    const cPoint button = cLayout(w).mapMenuButton();
    ASSERT_FALSE(AwaitFrame(20, artefact + "_MapBefore", [&](const cWindowFrame& f) { return MapShown(f); }).Empty())
        << Log();
    ASSERT_TRUE(AwaitStill(window, 20, [&](const cWindowFrame& before, const cWindowFrame& after) {
        return MapShown(after) && SquareChange(before, after, button.x - 80, button.y) <= 2.0 &&
               SquareChange(before, after, button.x + 80, button.y) <= 2.0;
    })) << "the map's menu button does not come to rest";
    ASSERT_TRUE(ClickUntil(button, 40, [&] { return !MapShown(ReadWindowFrame(window)); })) << Log();
    ExpectMainMenu(artefact);
}

// The window closed in the resumed mission: the mission stays saved, the profile with it.
void FrontEndWalkUnderX::CloseInTheMission()
{
    ASSERT_TRUE(CloseWindowAndAwaitExit()) << Log();
    EXPECT_TRUE(Contains(UserFile("profile0.zsc"), "MissionInProgress 1")) << UserFile("profile0.zsc") << Log();
    EXPECT_TRUE(UserFileExists("profile0_level.zsc"));
    EXPECT_TRUE(UserFileExists("profile0_world.zsc"));
}

// The level's timeline (its test copy) waits for 900 nectar and then brings the enemy base down; the
// console gives the player the nectar. The mission is won and the results page slides in at
// (W/2 - 512, 128), its body seen below the page's texts.
void FrontEndWalkUnderX::WinTheMission()
{
    // The console has run the line once its echo is logged; Escape then closes the console (with
    // the console closed it would pause the mission).
    const std::string line = "*/GameWorld/Player0/sp NectarCount 900";
    ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(HoldKey("grave"));
    ASSERT_TRUE(AwaitConsole(window, true, 20)) << "the console does not open";
    ASSERT_TRUE(Type(line));
    ASSERT_TRUE(HoldKey("Return"));
    ASSERT_TRUE(Await(20, [&] { return Logged(">" + line) > 0; })) << Log();
    ASSERT_TRUE(HoldKey("Escape"));
    ASSERT_TRUE(AwaitConsole(window, false, 20)) << "the console does not close";
    const cPoint panel = cLayout(w).statusPanel();
    const auto results = [&](const cWindowFrame& f) {
        int near = 0;
        for (int x : {400, 512, 625})
            near += PanelAt(f, panel, {x, 595}, probes.statusPanel) ? 1 : 0;
        return near >= 2;
    };
    ASSERT_FALSE(AwaitFrame(60, "FrontEndWalkUnderX_Results", results).Empty()) << Log();
}

// The results page's OK credits the won mission to the profile and goes to the map; the map's
// status button opens the status page, whose OK returns to the map, and the map's menu button to
// the main menu.
void FrontEndWalkUnderX::LeaveResultsForStatus()
{
    const cLayout at(w);
    const cPoint panel = at.statusPanel();
    const auto page = [&](const cWindowFrame& f) {
        int near = 0;
        for (int x : {400, 512, 625})
            near += PanelAt(f, panel, {x, 595}, probes.statusPanel) ? 1 : 0;
        return near >= 2;
    };
    ASSERT_TRUE(ClickUntil(at.statusOk(), 20, [&] { return !page(ReadWindowFrame(window)); })) << Log();
    EXPECT_TRUE(Await(5, [&] { return Contains(UserFile("profile0.zsc"), "CompleteLevel \"level_01\""); }))
        << UserFile("profile0.zsc");
    EXPECT_TRUE(Contains(UserFile("profile0.zsc"), "MissionInProgress 0")) << UserFile("profile0.zsc");

    ASSERT_TRUE(ClickUntil(at.mapStatusButton(), 20, [&] { return page(ReadWindowFrame(window)); })) << Log();
    ASSERT_FALSE(AwaitFrame(3, "FrontEndWalkUnderX_Status", page).Empty());
    ASSERT_TRUE(ClickUntil(at.statusOk(), 20, [&] { return !page(ReadWindowFrame(window)); })) << Log();
    // The map's corner buttons come back in from the right edge; the menu button rests at
    // (W - 283, 16). The menu level loads before the main menu's logo drops in again.
    ASSERT_NO_FATAL_FAILURE(LeaveTheMapForTheMainMenu("FrontEndWalkUnderX_MainMenuAfterStatus"));
}

// Change player opens the profile list (its body below the buttons); the profile's delete
// button asks first, and Yes deletes the profile's file and leaves the configuration without a
// "LastProfile": the next start asks for a new profile.
void FrontEndWalkUnderX::DeleteTheProfile()
{
    const cLayout at(w);
    const cPoint list = at.profilePanel();
    const auto listed = [&](const cWindowFrame& f) { return PanelAt(f, list, {256, 400}, probes.profilePanel); };
    ASSERT_TRUE(ClickUntil(at.changePlayerButton(), 20, [&] { return listed(ReadWindowFrame(window)); })) << Log();
    const cWindowFrame before = AwaitFrame(3, "FrontEndWalkUnderX_ProfileList", listed);
    ASSERT_FALSE(before.Empty());

    const cPoint popup = at.popupPanel();
    const auto asked = [&](const cWindowFrame& f) { return PanelAt(f, popup, {315, 214}, probes.popupPanel); };
    ASSERT_TRUE(ClickUntil(at.deleteButton0(), 20, [&] { return asked(ReadWindowFrame(window)); })) << Log();
    ASSERT_FALSE(AwaitFrame(3, "FrontEndWalkUnderX_DeleteQuestion", asked).Empty());
    EXPECT_TRUE(UserFileExists("profile0.zsc")) << "nothing is deleted before Yes";

    ASSERT_TRUE(ClickUntil(at.yesButton(), 10, [&] { return !UserFileExists("profile0.zsc"); })) << Log();
    EXPECT_TRUE(Await(5, [&] { return !Contains(UserFile("config.zsc"), "LastProfile"); })) << UserFile("config.zsc");
    // The list comes back with the new-player button in slot 0, which has no delete button: the
    // delete button's red disc (48 square) is gone from the profile button's place.
    const cPoint cross = at.deleteButton0();
    const auto deletable = [&](const cWindowFrame& f) {
        int red = 0;
        for (int y = cross.y - 24; y < cross.y + 24; ++y)
            for (int x = cross.x - 24; x < cross.x + 24; ++x)
            {
                const unsigned char* p = f.At(x, y);
                red += p[0] > 80 && p[1] * 2 < p[0] ? 1 : 0;
            }
        return red > 200;
    };
    EXPECT_TRUE(deletable(before));
    const cWindowFrame after = AwaitFrame(10, "FrontEndWalkUnderX_ProfileDeleted", [&](const cWindowFrame& f) {
        return listed(f) && !deletable(f);
    });
    ASSERT_FALSE(after.Empty());
}

// The hint caption's place at the top of the map (W/4 to 3W/4, down to 256): how many of its pixels
// show the caption's glyphs, cream at the top to orange at the bottom, brighter than the map.
int HintPixels(const cWindowFrame& f, int w)
{
    int lit = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x)
        {
            const unsigned char* p = f.At(x, y);
            lit += p[0] > 235 && p[1] > 150 && p[2] < 215 && p[0] - p[2] > 40 ? 1 : 0;
        }
    return lit;
}

// Yes to continue a saved mission that cannot be continued: the campaign map comes with the message
// where its hint stands; the profile stops offering the mission and is credited nothing, and the
// map stays (Escape pauses no mission). The map visited again shows its hint, shorter than the message.
void FrontEndWalkUnderX::RefusedSavedMissionLeavesThePlayerOnTheMap()
{
    const cLayout at(w);
    const cPoint popup = at.popupPanel();
    const auto asked = [&](const cWindowFrame& f) { return PanelAt(f, popup, {315, 214}, probes.popupPanel); };
    ASSERT_TRUE(ClickUntil(at.storyButton(), 20, [&] { return asked(ReadWindowFrame(window)); })) << Log();
    ASSERT_FALSE(AwaitFrame(3, "FrontEndWalkUnderX_ContinueDamagedQuestion", asked).Empty());
    const std::string refusal = "Cannot resume the saved mission. The file 'profile0_world.zsc' is damaged.";
    ASSERT_TRUE(ClickUntil(at.yesButton(), 10, [&] { return Logged(refusal) > 0; })) << Log();

    const cPoint button = at.MapButton(Level01MapX, Level01MapY);
    MoveTo(button);
    const auto markerShown = [&](const cWindowFrame& f) {
        return Near(f.At(button.x - 10, button.y - 10), probes.newMarker, 16);
    };
    // The map at rest, its marker blinking; the caption faded in with the buttons.
    const cWindowFrame message = AwaitFrame(15, "FrontEndWalkUnderX_MapAfterRefusedResume", [&](const cWindowFrame& f) {
        return markerShown(f) && HintPixels(f, w) > 1500;
    }, false);
    ASSERT_FALSE(message.Empty()) << Log();
    // With the pointer off the buttons no briefing opens beside it: the message alone at the top.
    MoveTo({w - 300, h - 200});
    EXPECT_FALSE(AwaitFrame(5, "FrontEndWalkUnderX_MapMessageAtRest", [&](const cWindowFrame& f) {
                     return HintPixels(f, w) > 1500;
                 }).Empty());
    // The map follows the pointer sideways: back on the button, the marker is where it was.
    MoveTo(button);
    EXPECT_TRUE(Contains(UserFile("profile0.zsc"), "MissionInProgress 0")) << UserFile("profile0.zsc");
    ASSERT_TRUE(HoldKey("Escape"));
    ::usleep(2000 * 1000);
    const std::string profile = UserFile("profile0.zsc");
    EXPECT_TRUE(Contains(profile, "sp \"TotalLosses\" 2.0000000000")) << profile;
    EXPECT_TRUE(Contains(profile, "sp \"PlayTime\" 600.0000000000")) << profile;
    EXPECT_EQ(0, Logged("Game saved.")) << Log();
    EXPECT_FALSE(AwaitFrame(3, "FrontEndWalkUnderX_MapAfterEscape", markerShown, false).Empty())
        << "still the map";

    // The main menu and the map again: its own hint, no question first.
    ASSERT_NO_FATAL_FAILURE(LeaveTheMapForTheMainMenu("FrontEndWalkUnderX_MainMenuAfterRefusedResume"));
    ASSERT_TRUE(ClickUntil(at.storyButton(), 20, [&] {
        MoveTo(button);
        return markerShown(ReadWindowFrame(window));
    })) << Log();
    const int messagePixels = HintPixels(message, w);
    const cWindowFrame hint = AwaitFrame(15, "FrontEndWalkUnderX_MapHintAgain", [&](const cWindowFrame& f) {
        return markerShown(f) && HintPixels(f, w) > 200 && HintPixels(f, w) * 3 < messagePixels * 2;
    }, false);
    EXPECT_FALSE(hint.Empty()) << "the message shows " << messagePixels << " pixels";
}

// The test's copy of level_01 begins its timeline with a wait for 900 nectar and then brings the
// enemy base down, so that the console's nectar wins the mission.
void AddScriptedWin(const std::string& dataFolder)
{
    const std::string path = dataFolder + "/Scripts/Levels/level_01.zsc";
    std::string script = ReadFile(path);
    const std::size_t timeline = script.find("Script \"");
    ASSERT_NE(std::string::npos, timeline) << script;
    script.insert(timeline, "Script \"waituntilnectar 900\"\r\nScript \"sp Save_CurrentEnemyHP 0\"\r\n");
    WriteFile(path, script);
}

TEST_F(FrontEndWalkUnderX, ANewPlayerWalksFromTheFirstProfileToItsDeletion)
{
    ASSERT_NO_FATAL_FAILURE(AddScriptedWin(folder + "/Data"));
    MarkConsoleGlyphs();
    ASSERT_TRUE(StartGame(1600, 1200)) << Log();
    ASSERT_NO_FATAL_FAILURE(ExpectLegalNotice());
    ASSERT_NO_FATAL_FAILURE(ExpectNewProfileEntry());
    ASSERT_NO_FATAL_FAILURE(CreateProfile(name));
    ASSERT_NO_FATAL_FAILURE(ExpectMainMenu("FrontEndWalkUnderX_MainMenu"));
    ASSERT_NO_FATAL_FAILURE(ToggleCursorsInOptions());
    ASSERT_NO_FATAL_FAILURE(StartLevel01FromTheMap());
    ASSERT_NO_FATAL_FAILURE(ExpectMissionPlayed("FrontEndWalkUnderX_Mission"));
    ASSERT_NO_FATAL_FAILURE(PauseAndSaveAndQuit());
    ASSERT_NO_FATAL_FAILURE(ContinueTheSavedMission());
    ASSERT_NO_FATAL_FAILURE(WinTheMission());
    ASSERT_NO_FATAL_FAILURE(LeaveResultsForStatus());
    ASSERT_NO_FATAL_FAILURE(DeleteTheProfile());
}

// A visit to the two-player map switches save and quit off; the saved mission continued afterwards
// offers it again, so closing the window in it keeps the mission for the next start.
TEST_F(FrontEndWalkUnderX, ASavedMissionContinuedAfterTheTwoPlayerMapSurvivesAClose)
{
    ASSERT_TRUE(StartGame(1600, 1200)) << Log();
    ASSERT_NO_FATAL_FAILURE(ExpectLegalNotice());
    ASSERT_NO_FATAL_FAILURE(ExpectNewProfileEntry());
    ASSERT_NO_FATAL_FAILURE(CreateProfile(name));
    ASSERT_NO_FATAL_FAILURE(ExpectMainMenu("FrontEndWalkUnderX_MainMenuOfANewPlayer"));
    // The main menu at rest, its captions readable.
    cWindowFrame rest;
    ASSERT_TRUE(AwaitMenuAtRest(&rest));
    EXPECT_TRUE(SaveFrameArtefact("FrontEndWalkUnderX_MainMenuAtRest", rest.rgba, rest.width, rest.height));
    ASSERT_NO_FATAL_FAILURE(StartLevel01FromTheMap());
    ASSERT_NO_FATAL_FAILURE(ExpectMissionPlayed("FrontEndWalkUnderX_MissionToSave"));
    ASSERT_NO_FATAL_FAILURE(PauseAndSaveAndQuit());
    ASSERT_NO_FATAL_FAILURE(OpenTheTwoPlayerMapAndLeaveIt("Ben"));
    ASSERT_NO_FATAL_FAILURE(ContinueTheSavedMission("AfterTwoPlayerMap"));
    ASSERT_NO_FATAL_FAILURE(CloseInTheMission());
    ASSERT_TRUE(RestartGame()) << Log();
    ASSERT_NO_FATAL_FAILURE(ExpectMainMenu("FrontEndWalkUnderX_MainMenuAfterRestart"));
    ASSERT_NO_FATAL_FAILURE(ContinueTheSavedMission("AfterRestart"));
}

// Every file below the folder, by its path there, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        files[std::filesystem::relative(entry.path(), root).string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "";
    return files;
}

// The game installed into a prefix of its own (cmake --install), started from a folder that holds no
// data, with no shared data folders and a fresh user folder, in a window of this run only: it finds
// its data beside its program, plays a mission through to save and quit, writes its configuration
// with the configured screen (none: the desktop, full screen), and leaves every file of the prefix as
// it was.
TEST_F(FrontEndWalkUnderX, AnInstalledGameStartedFromAnyFolderLeavesItsPrefixAsItWas)
{
    const std::string prefix = folder + "/prefix";
    const pid_t install = SpawnInFolder({ZARN_CMAKE_COMMAND, "--install", ZARN_BUILD_DIR, "--prefix", prefix}, folder,
                                        folder + "/install.log");
    ASSERT_GT(install, 0);
    ASSERT_EQ(0, WaitForExit(install, 120)) << ReadFile(folder + "/install.log");
    const std::map<std::string, std::string> installed = FilesBelow(prefix);
    ASSERT_EQ(1u, installed.count("bin/moltara"));
    ASSERT_EQ(1u, installed.count("share/moltara/Data/Scripts/init.zsc"));

    const std::string elsewhere = folder + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    ::setenv("XDG_DATA_DIRS", "", 1);
    w = 1600;
    h = 1200;
    gamePid = SpawnInFolder({prefix + "/bin/moltara", "--window", "--size", "1600x1200"}, elsewhere, log);
    ::unsetenv("XDG_DATA_DIRS");
    ASSERT_GT(gamePid, 0);
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); })) << Log();
    ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", window}));
    ASSERT_NO_FATAL_FAILURE(ExpectLegalNotice());
    ASSERT_NO_FATAL_FAILURE(ExpectNewProfileEntry());
    ASSERT_NO_FATAL_FAILURE(CreateProfile(name));
    ASSERT_NO_FATAL_FAILURE(ExpectMainMenu("FrontEndWalkUnderX_InstalledMainMenu"));
    ASSERT_NO_FATAL_FAILURE(StartLevel01FromTheMap());
    ASSERT_NO_FATAL_FAILURE(ExpectMissionPlayed("FrontEndWalkUnderX_InstalledMission"));
    ASSERT_NO_FATAL_FAILURE(PauseAndSaveAndQuit());
    ASSERT_TRUE(CloseWindowAndAwaitExit()) << Log();

    EXPECT_EQ(1, Logged("Game[GAME]: Data path: " + prefix + "/share/moltara/Data (installed, never written)")) << Log();
    EXPECT_EQ(0u, UserFile("config.zsc").rfind("screensize 0 0\r\nfullscreen 1\r\n", 0)) << UserFile("config.zsc");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    // Compared whole, so a changed, added or removed file of the prefix is named.
    const std::map<std::string, std::string> after = FilesBelow(prefix);
    for (const auto& [path, bytes] : after)
        EXPECT_TRUE(installed.count(path) == 1 && installed.at(path) == bytes) << "changed or added: " << path;
    for (const auto& [path, bytes] : installed)
        EXPECT_EQ(1u, after.count(path)) << "removed: " << path;
}

// A player whose saved mission lost its world half's closing line (cut at its last line end but one)
// answers Yes to continue it.
TEST_F(FrontEndWalkUnderX, ADamagedSavedMissionLeavesThePlayerOnTheMapWithTheMessage)
{
    WriteFile(user + "/profile0.zsc",
              "MissionInProgress 1\r\nUnlockLevel \"level_01\"\r\nUnlockLevel \"multi_01\"\r\n"
              "UnlockBug \"ant\"\r\nUnlockBug \"bee\"\r\nUnlockBug \"littlebeetle\"\r\n"
              "sp \"PlayTime\" 600.0000000000\r\nsp \"PlayerName\" \"" + name + "\"\r\n"
              "sp \"TotalLosses\" 2.0000000000\r\n\r\n");
    WriteFile(user + "/profile0_level.zsc",
              "setlight 0 ff000000 80808080 ffffffff 1.00 60.00 0.00 30.00 0.00\r\nsethintfreq 20.00\r\n"
              "sp \"OriginalName\" \"level_01\"\r\nsp \"World\" \"field_01\"\r\n\r\nsp \"Save_Number\" 3\r\n");
    WriteFile(user + "/profile0_world.zsc", "sp \"FogType\" 0.0000000000\r\n\r\n");
    ASSERT_TRUE(StartGame(1600, 1200, "LastProfile profile0\r\n")) << Log();
    ASSERT_NO_FATAL_FAILURE(ExpectMainMenu("FrontEndWalkUnderX_MainMenuWithDamagedSave"));
    ASSERT_NO_FATAL_FAILURE(RefusedSavedMissionLeavesThePlayerOnTheMap());
}

// At 1920 x 1200 the screens stand elsewhere (W = 1920), and the map scrolls by another amount.
TEST_F(FrontEndWalkUnderX, AWideWindowReachesTheMissionFromTheMap)
{
    ASSERT_TRUE(StartGame(1920, 1200)) << Log();
    ASSERT_NO_FATAL_FAILURE(ExpectLegalNotice());
    ASSERT_NO_FATAL_FAILURE(ExpectNewProfileEntry());
    ASSERT_NO_FATAL_FAILURE(CreateProfile(name));
    ASSERT_NO_FATAL_FAILURE(ExpectMainMenu("FrontEndWalkUnderX_MainMenu1920"));
    ASSERT_NO_FATAL_FAILURE(StartLevel01FromTheMap());
    ASSERT_NO_FATAL_FAILURE(ExpectMissionPlayed("FrontEndWalkUnderX_Mission1920"));
}

} // namespace
