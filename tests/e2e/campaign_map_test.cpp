// The campaign map of the program "moltara" on an X server of its own (xvfb-run), in a window of
// 1600 x 1200 pixels (one interface unit one pixel), for a player whose stored profile has won the
// first mission: a click on the main menu's story button opens the map, whose picture zooms in over
// the menu level and whose level buttons then fade in under their large attention markers; the
// pointer, moved onto a level button (its x found by solving the map's scroll, which follows the
// pointer), opens the briefing box with the level's name and description. The frames of the zoom,
// the fade-in and the briefing are read back from the X server into artefacts/; probe pixels decide.
//
// CampaignMapTest runs this same program again under xvfb-run with only the CampaignMapUnderX test;
// outside that run it is skipped.
#include "support/FrameArtefact.h"
#include "support/PictureProbe.h"
#include "support/XdotoolGameTest.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const char* const UnderX = "ZARN_CAMPAIGN_MAP_TEST_UNDER_XVFB";
constexpr int W = 1600;
constexpr int H = 1200;
// The map picture at rest: 1200 / 1024 units a pixel, its centre column 910 at the screen's centre
// when the pointer is there.
constexpr float RestScale = 1200.0f / 1024.0f;
constexpr float RestLeft = 910.0f * RestScale;
constexpr float MapButtonSide = 102.0f;

// A window is given its size when it takes at most 7/8 of the screen, so the screen is larger.
TEST(CampaignMapTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "CampaignMapUnderX.*", "-screen 0 2000x1500x24");
}

// The map's shift in picture pixels for the pointer at x.
float Scroll(float x)
{
    return (2133.0f - W) * (x - W / 2) / W / 1200.0f * 1024.0f;
}

// Where a point of the map picture (in its pixels) stands on the screen while the pointer is at x.
float ScreenX(float pictureX, float pointerX)
{
    return W / 2 - RestLeft - RestScale * Scroll(pointerX) + pictureX * RestScale;
}

// The pointer's x that stands on the picture's point: the map moves with the pointer, so the x is
// found by iterating.
float PointerOn(float pictureX)
{
    float x = W / 2;
    for (int i = 0; i < 30; ++i)
        x = ScreenX(pictureX, x);
    return x;
}

// How much greener than blue the top edge of the right half is, on average: the menu level's sky
// there is blue, the map picture's meadow green.
int GreenOverBlue(const cWindowFrame& f)
{
    int sum = 0;
    int count = 0;
    for (int y = 2; y < 13; y += 2)
        for (int x = 1150; x < 1450; x += 10, ++count)
            sum += f.At(x, y)[1] - f.At(x, y)[2];
    return sum / count;
}

// Pixels of the rectangle bright enough to be the briefing's light yellow glyphs over its brown box.
int GlyphPixels(const cWindowFrame& f, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += f.At(x, y)[0] > 190 && f.At(x, y)[1] > 140 ? 1 : 0;
    return count;
}

class CampaignMapUnderX : public cXdotoolGameTest
{
protected:
    CampaignMapUnderX() : cXdotoolGameTest(UnderX) {}

    void TearDown() override
    {
        if (gamePid > 0)
        {
            ::kill(gamePid, SIGTERM);
            WaitForExit(gamePid, 20);
        }
        cXdotoolGameTest::TearDown();
    }

    // The centre of a level's map button in picture pixels, from the level's "MapX" and "MapY".
    void MapCentre(const std::string& level, float* x, float* y)
    {
        const std::string script = ReadFile(folder + "/Data/Scripts/Levels/" + level + ".zsc");
        auto number = [&](const char* name) {
            const std::size_t at = script.find(std::string("sp \"") + name + "\" ");
            return at == std::string::npos ? -1.0f : std::strtof(script.c_str() + at + 10, nullptr);
        };
        const float half = MapButtonSide / 2.0f / RestScale;
        *x = number("MapX") + half;
        *y = number("MapY") + half;
    }

    bool MovePointer(int x, int y)
    {
        return RunXdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    }

    cWindowFrame AwaitFrame(double seconds, const std::string& name, const std::function<bool(const cWindowFrame&)>& test)
    {
        return AwaitKeptWindowFrame(window, W, H, seconds, name, test);
    }

    std::string window;
    pid_t gamePid = 0;
};

TEST_F(CampaignMapUnderX, TheMapZoomsInFadesInItsLevelsAndBriefsTheOneUnderThePointer)
{
    const std::string user = folder + "/user/TovinGames/Moltara";
    std::filesystem::create_directories(user);
    std::ofstream(user + "/config.zsc", std::ios::binary)
        << "screensize 1600 1200\r\nfullscreen 0\r\nLastProfile profile0\r\n";
    const std::string stored = ReadFile(std::string(ZARN_TEST_FIXTURES) + "/profiles/campaign_after_first_win.zsc");
    ASSERT_FALSE(stored.empty());
    std::ofstream(user + "/profile0.zsc", std::ios::binary) << stored;
    float openX = 0, openY = 0, briefX = 0, briefY = 0;
    MapCentre("rescue_01", &openX, &openY);
    MapCentre("level_02", &briefX, &briefY);
    ASSERT_GT(openX, 0.0f);
    ASSERT_GT(briefX, 0.0f);
    // The probe colours are worked out before the game runs: the frames that follow leave no time.
    const cRgb logo = ProbeOf("GUI/menu/logo_01");
    const cRgb box = ProbeOf("GUI/menu/menu_briefing_panel");
    // The map's dark frame (14 pixels wide, along the clear band at its top and its other edges) at
    // the alpha E0 of the picture at rest; the band's edge lies 143 pixels down, 167 units at rest.
    const cRgb frame = {50, 41, 16};
    const int frameY = 167;

    const std::string log = folder + "/game.log";
    gamePid = SpawnInFolder({game}, folder, log);
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); })) << ReadFile(log);
    // The main menu of the stored profile: the title logo at (112, 0) has dropped in, over the sky of
    // the menu level at the top (blue over green).
    const cWindowFrame menu = AwaitFrame(40, "CampaignMapUnderX_MainMenu", [&](const cWindowFrame& f) {
        return Near(f.At(624, 128), logo, 24) && Near(f.At(600, 104), logo, 24) && GreenOverBlue(f) < 0;
    });
    ASSERT_FALSE(menu.Empty()) << "no main menu over the sky of the menu level\n" << ReadFile(log);

    // The story button at (W - 600, 580), 256 x 96, clicked until the map opens (the first click may
    // come before the button has come to rest). Zooming: the main menu's logo gone, the picture over
    // the sky at the top of the screen (green over blue), its frame not yet along the top edge.
    const int storyX = W - 600 + 128;
    const int storyY = 580 + 48;
    auto zooming = [&](const cWindowFrame& f) {
        return !Near(f.At(624, 128), logo, 40) && !Near(f.At(100, frameY), frame, 24) && GreenOverBlue(f) > 25;
    };
    // The buttons drop in after the logo and pass each other's places on the way (a click there
    // may open the status page instead): the clicks wait until the story button's place stands
    // still.
    const bool settled = AwaitStill(window, 20, [&](const cWindowFrame& before, const cWindowFrame& after) {
        for (const int dx : {-100, -50, 50, 100})
        {
            if (!Near(before.At(storyX + dx, storyY - 30), PixelAt(after.rgba, after.width, storyX + dx, storyY - 30), 4))
                return false;
        }
        return true;
    });
    ASSERT_TRUE(settled) << "the main menu's buttons do not come to rest";
    // A click is given again only while the main menu's logo stays: a click on the opening map would
    // hit what the map shows there. The zoom is looked for until the map comes to rest.
    const auto atRest = [&](const cWindowFrame& f) { return Near(f.At(100, frameY), frame, 24); };
    cWindowFrame zoom;
    cWindowFrame last;
    const bool left = Await(30, [&] {
        if (!MovePointer(storyX, storyY) || !RunXdotool({"click", "1"}))
            return false;
        return Await(5, [&] {
            last = ReadWindowFrame(window);
            return last.width == W && last.height == H && !Near(last.At(624, 128), logo, 40);
        });
    });
    ASSERT_TRUE(left) << "the story button does not open the map\n" << ReadFile(log);
    Await(10, [&] {
        if (last.width == W && last.height == H && zooming(last))
            zoom = last;
        if (!zoom.Empty() || atRest(last))
            return true;
        last = ReadWindowFrame(window);
        return false;
    });
    const cWindowFrame& kept = zoom.Empty() ? last : zoom;
    EXPECT_TRUE(SaveFrameArtefact("CampaignMapUnderX_Zoom", kept.rgba, kept.width, kept.height));
    ASSERT_FALSE(zoom.Empty()) << "no frame of the picture zooming in over the menu level";

    // The picture at rest, its buttons fading in: the attention markers zoom onto their buttons from
    // far larger. The frames at rest are kept until the map stands still; the one of the fade-in is
    // the frame in which rescue_01's marker differs most from the open map 100 units below its
    // button's centre, outside the marker at rest (144 units square).
    const int markerX = static_cast<int>(ScreenX(openX, storyX));
    const int markerY = static_cast<int>(openY * RestScale);
    const int probes[][2] = {{markerX - 40, markerY + 100}, {markerX, markerY + 100}, {markerX + 40, markerY + 100}};
    auto apart = [&](const cWindowFrame& a, const cWindowFrame& b) {
        int sum = 0;
        for (const auto& p : probes)
            sum += ColourDifference(cRgb{a.At(p[0], p[1])[0], a.At(p[0], p[1])[1], a.At(p[0], p[1])[2]},
                                    cRgb{b.At(p[0], p[1])[0], b.At(p[0], p[1])[1], b.At(p[0], p[1])[2]});
        return sum;
    };
    // Only the first frames are kept (the markers are largest early in the fade-in); stillness is
    // judged against the frame read just before, which on a loaded machine may come long after the
    // kept ones.
    std::vector<cWindowFrame> resting;
    cWindowFrame previous;
    int still = 0;
    ASSERT_TRUE(Await(30, [&] {
        cWindowFrame f = ReadWindowFrame(window);
        if (f.width != W || f.height != H || !atRest(f))
            return false;
        // At rest the marker's middle shows its dark exclamation mark tinted orange (no blue).
        const bool marked = f.At(markerX, markerY)[2] < 30;
        still = marked && !previous.Empty() && apart(f, previous) < 9 ? still + 1 : 0;
        if (resting.size() < 24)
            resting.push_back(f);
        previous = std::move(f);
        return still >= 3;
    })) << "the map does not come to rest";
    const cWindowFrame& open = previous;
    const cWindowFrame* fading = &open;
    for (const cWindowFrame& f : resting)
        fading = apart(f, open) > apart(*fading, open) ? &f : fading;
    EXPECT_TRUE(SaveFrameArtefact("CampaignMapUnderX_FadeIn", fading->rgba, W, H));
    EXPECT_TRUE(SaveFrameArtefact("CampaignMapUnderX_Open", open.rgba, W, H));
    EXPECT_GT(apart(*fading, open), 60) << "no frame of the markers fading in among " << resting.size();

    // The pointer on level_02's button: the briefing box opens 48 units right of it, its top at 16,
    // with the level's name in its title and its description of two lines below.
    const int pointerX = static_cast<int>(PointerOn(briefX));
    const int pointerY = static_cast<int>(briefY * RestScale);
    ASSERT_TRUE(MovePointer(pointerX, pointerY));
    const int boxX = pointerX + 48;
    const int boxY = pointerY - 700 > 16 ? pointerY - 700 : 16;
    // The box and its texts fade in over 0.2 s: the frame awaited shows the box (its see-through
    // body tints the map towards the body's colour) and both texts.
    auto boxed = [&](const cWindowFrame& f, int x, int y) {
        const unsigned char* shown = f.At(x, y);
        const unsigned char* map = open.At(x, y);
        return ColourDifference({shown[0], shown[1], shown[2]}, box) + 30 < ColourDifference({map[0], map[1], map[2]}, box);
    };
    const cWindowFrame briefing = AwaitFrame(10, "CampaignMapUnderX_Briefing", [&](const cWindowFrame& f) {
        return boxed(f, boxX + 256, boxY + 352) && boxed(f, boxX + 230, boxY + 330) &&
               GlyphPixels(f, boxX, boxY + 40, boxX + 512, boxY + 96) > 200 &&
               GlyphPixels(f, boxX + 40, boxY + 104, boxX + 472, boxY + 144) > 200;
    });
    ASSERT_FALSE(briefing.Empty()) << "no briefing box with a title and a text beside the pointer";
    EXPECT_GT(GlyphPixels(briefing, boxX + 40, boxY + 144, boxX + 472, boxY + 184), 100) << "the second line";
    EXPECT_LT(GlyphPixels(briefing, boxX + 40, boxY + 184, boxX + 472, boxY + 280), 20) << "nothing more";
}

} // namespace
