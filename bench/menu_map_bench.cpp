// The campaign map's cost per frame in a headless game at W 1600 with a full campaign of 62 levels
// (39 missions of the four story kinds, 5 challenges, 18 two-player maps) in place of the sample
// levels, on the recording device and on GL (Mesa, SDL's offscreen driver): a renderer frame of the
// main menu, then of the open map, whose buttons, markers and labels are dressed from the profile in
// every frame (completed, new, challenge, playable and locked levels all on it). After the run, per
// device, the ratio map frame / main-menu frame is printed in CPU time and in wall time (GL in
// software draws on threads of its own).
#include "BenchSupport.h"
#include "MainMenuBench.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/players/Profile.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuAccess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
constexpr float Step = 1.0f / 60.0f;
constexpr int W = 1600;
constexpr int Missions = 39;
constexpr int Challenges = 5;
constexpr int TwoPlayerMaps = 18;

const char* const DeviceNames[] = {"recording", "gl"};
const char* const MissionKinds[] = {"gather", "battle", "defense", "rescue"};

cHeadlessGame* g_headless = nullptr;
int g_device = -1;

std::string Numbered(const char* stem, int i)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%s_%02d", stem, i);
    return name;
}

// The n-th level of the campaign: missions first, then challenges, then two-player maps, in cells
// of 160 x 150 picture pixels, 11 a row, so that no two buttons cover each other.
std::string LevelName(int n)
{
    if (n < Missions)
        return Numbered("mission", n);
    if (n < Missions + Challenges)
        return Numbered("challenge", n - Missions);
    return Numbered("versus", n - Missions - Challenges);
}

std::string LevelScript(int n)
{
    const char* type = n < Missions                ? MissionKinds[n % 4]
                       : n < Missions + Challenges ? "challenge"
                       : n % 2 == 0                ? "multibattle"
                                                   : "multirandom";
    return std::string("sp \"Type\" \"") + type + "\"\r\nsp \"NameText\" \"LVL01_NAME\"\r\n" +
           "sp \"Description\" \"LVL01_DESC\"\r\nsp \"MapX\" " + std::to_string(40 + 160 * (n % 11)) +
           "\r\nsp \"MapY\" " + std::to_string(120 + 150 * (n / 11)) + "\r\n";
}

// A player well into the campaign: 20 missions won, 10 more open (two of them just unlocked, so
// new), 3 challenges open, every two-player map open; the rest locked.
cProfileFixture CampaignProfile()
{
    cProfileFixture profile;
    profile.unlockedLevels.clear();
    for (int n = 0; n < 30; ++n)
        profile.unlockedLevels.push_back(LevelName(n));
    for (int n = Missions; n < Missions + 3; ++n)
        profile.unlockedLevels.push_back(LevelName(n));
    for (int n = Missions + Challenges; n < Missions + Challenges + TwoPlayerMaps; ++n)
        profile.unlockedLevels.push_back(LevelName(n));
    for (int n = 0; n < 20; ++n)
        profile.completedLevels.push_back(LevelName(n));
    return profile;
}

// The main menu over the running menu level at W 1600 on the device (0 recording, 1 GL), with the
// 62 levels instead of the sample ones; a game on the other device is stopped first.
cHeadlessGame& Game(int device)
{
    if (g_headless != nullptr && g_device == device)
        return *g_headless;
    delete g_headless;
    g_device = device;
    g_headless = new cHeadlessGame();
    g_headless->Prepare();
    const std::string levels = g_headless->Folder() + "/Data/Scripts/Levels";
    for (const auto& entry : std::filesystem::directory_iterator(levels))
    {
        if (entry.path().stem() != "mainmenu_01")
            std::filesystem::remove(entry.path());
    }
    for (int n = 0; n < Missions + Challenges + TwoPlayerMaps; ++n)
        g_headless->WriteFile("Scripts/Levels/" + LevelName(n) + ".zsc", LevelScript(n));
    StartAtMainMenu(*g_headless, CampaignProfile(), device == 1);
    cGame& game = g_headless->Game();
    game.GetProfile(0)->UnlockLevel(LevelName(30).c_str());
    game.GetProfile(0)->UnlockLevel(LevelName(31).c_str());
    // The pointer on the picture below the last row of buttons: the map follows it, no box opens.
    cInterfaceInput::GetInstance()->SetMouseMax(W, 1200);
    cInterfaceInput::GetInstance()->SetMousePixel(W / 2, 1150);
    return *g_headless;
}

cMenuInterface* Menu(const benchmark::State& state)
{
    return Game(static_cast<int>(state.range(0))).Game().GetMenu();
}

void BM_MainMenuFrame(benchmark::State& state)
{
    Menu(state);
    for (auto _ : state)
        g_renderer->RenderFrame(Step);
}

// The map opened from the main menu, zoomed in and faded in, before the timing starts.
void BM_OpenMapFrame(benchmark::State& state)
{
    cMenuInterface* menu = Menu(state);
    menu->SetMode(cMenuInterface::mm_map);
    for (int i = 0; i < 300 && (cMenuAccess::GetMapZoom(menu) != 1.0f || cMenuAccess::GetMapFade(menu) != 1.0f); ++i)
        g_headless->RunFrames(1, 0.02f);
    int buttons = 0;
    const cSearchList& children = cMenuAccess::GetMapBackground(menu)->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        buttons += static_cast<cModule*>(children.GetAt(i))->GetType() == "BUTTON" ? 1 : 0;
    if (cMenuAccess::GetMapFade(menu) != 1.0f || buttons != Missions + Challenges + TwoPlayerMaps)
        state.SkipWithError("the map did not open with every level's button");
    for (auto _ : state)
        g_renderer->RenderFrame(Step);
}

} // namespace

int main(int argc, char** argv)
{
    // Per device the main menu first, then the map it opens.
    for (int device = 0; device < 2; ++device)
    {
        benchmark::RegisterBenchmark("BM_MainMenuFrame", BM_MainMenuFrame)->Arg(device)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_OpenMapFrame", BM_OpenMapFrame)->Arg(device)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete g_headless;
    g_headless = nullptr;
    for (int device = 0; device < 2; ++device)
    {
        const std::string arg = "/" + std::to_string(device);
        const double menuCpu = reporter.cpuSeconds["BM_MainMenuFrame" + arg];
        const double mapCpu = reporter.cpuSeconds["BM_OpenMapFrame" + arg];
        const double menuReal = reporter.realSeconds["BM_MainMenuFrame" + arg];
        const double mapReal = reporter.realSeconds["BM_OpenMapFrame" + arg];
        if (menuCpu > 0.0 && menuReal > 0.0)
            std::printf("%s: open map with %d level buttons against the main menu: CPU %.3f / %.3f ms, ratio %.2f; "
                        "wall %.3f / %.3f ms, ratio %.2f\n",
                        DeviceNames[device], Missions + Challenges + TwoPlayerMaps, mapCpu * 1000.0, menuCpu * 1000.0,
                        mapCpu / menuCpu, mapReal * 1000.0, menuReal * 1000.0, mapReal / menuReal);
    }
    return 0;
}
