// The game's test seams, for every game test:
//
// - cHeadlessGame: the real game (cGame through the engine's own start-up, on a copy of the ready
//   data folder in a folder of its own, whose start-up script only says it is ready, with a user
//   folder of its own) on the recording graphics
//   device, at a screen of 1920 x 1080 pixels (interface width 2133) unless the test chooses an
//   interface width W before the start (SetInterfaceWidth: a W x 1200 window, so one interface unit
//   is one pixel), with the largest texture size and the wide-screen answer the test may set
//   (SetLargestTexture, SetWidescreen). Its sound manager has a device that nothing listens to, and
//   every effect and stream it is asked for is recorded (Sounds()). Frames are driven by RunFrames (n, dt), which runs what the engine's frame runs
//   (the game's update, the renderer's frame with the interface layer and its faders, the sound
//   manager) with a step the test chooses.
// - FinishJobs: runs frames until the job queue is empty, so a world load or a bug kind's script
//   queued for the job thread is finished before the test goes on. What the world holds afterwards
//   does not depend on how many frames that took: no frame walks the world while a load changes it.
// - UseGl: the same game drawing with OpenGL (Mesa, SDL's offscreen driver) instead of the recording
//   device, for drawing tests that read the frame back (ReadFrame).
// - UseEditor: an external editor (cEditorRecorder) listens before the start, so the game runs inside
//   it, and records every block the game sends it.
// - Profiles: cProfileFixture writes profile files into the user folder before the start; item
//   trees are dumped for table tests by DumpItemTree (ItemTreeDump.h).
// - cFixedTicks: every seed the game takes from the tick count (game::GetTickCount) reads a value
//   the test sets, so seeded runs repeat exactly. The application's own generator is not affected.
//   A job reads the value when it runs, and a bug takes its kind over in the step its job ends:
//   cVirtualClock makes a run of many kinds repeat whatever the job thread's pace.
//
// - The front end: the menu layer lies over the in-game interface (sort key 3010 against 10), starts
//   as an opaque white fader and, 0.1 s in, starts its intro, which loads the menu level. Unless a
//   test asks for it (UseFrontEnd), the start-up leaves the menu as the game does inside the external
//   editor (HideFrontEnd: mode mm_hidden, not visible), so tests of the world and of missions see
//   neither. EnterMission starts a mission as the campaign map does, for tests of what the menu does
//   during one.
//
// A test reads the game's state through its accessors. The menu's map and profile buttons read as
// text through MenuButtons.h, and the menu's states are reached through its own events by MenuRoutes.h.
#pragma once

#include "engine/core/Console.h"
#include "engine/core/JobHandler.h"
#include "engine/core/SoundManager.h"
#include "engine/core/Zarn.h"
#include "engine/gui/Fader.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/screens/MenuInterface.h"
#include "platform/audio/SoundDevice.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"
#include "platform/os/Thread.h"
#include "platform/window/GameWindow.h"
#include "support/TempFolder.h"
#include "game/support/EditorRecorder.h"
#include "game/support/MenuAccess.h"
#include "game/support/ProfileFixture.h"
#include "game/support/SoundRecorder.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Every read of game::GetTickCount gives the set value while the object lives.
class cFixedTicks
{
public:
    explicit cFixedTicks(std::uint32_t ticks)
    {
        Value() = ticks;
        game::SetTickSource(&Read);
    }
    ~cFixedTicks() { game::SetTickSource(nullptr); }
    cFixedTicks(const cFixedTicks&) = delete;
    cFixedTicks& operator=(const cFixedTicks&) = delete;

    void Set(std::uint32_t ticks) { Value() = ticks; }

private:
    static std::atomic<std::uint32_t>& Value()
    {
        static std::atomic<std::uint32_t> value{0};
        return value;
    }
    static std::uint32_t Read() { return Value().load(); }
};

// The virtual clock of recordings while the object lives: the tick count is the seed plus the game
// time last set (game::SetVirtualTime), a job reads the count of the frame that queued it, and a bug
// takes its kind over in the frame after the one that queued it. A run then follows the seed alone,
// not how fast the job thread gets through the kinds.
class cVirtualClock
{
public:
    explicit cVirtualClock(std::uint32_t seed) { game::StartVirtualClock(seed); }
    ~cVirtualClock() { game::StopVirtualClock(); }
    cVirtualClock(const cVirtualClock&) = delete;
    cVirtualClock& operator=(const cVirtualClock&) = delete;
};

class cHeadlessGame
{
public:
    static constexpr int ScreenWidth = 1920;
    static constexpr int ScreenHeight = 1080;
    // The screen height of a chosen interface width.
    static constexpr int ChosenScreenHeight = 1200;

    cHeadlessGame() = default;
    ~cHeadlessGame() { Stop(); }
    cHeadlessGame(const cHeadlessGame&) = delete;
    cHeadlessGame& operator=(const cHeadlessGame&) = delete;

    // Makes the test's folder with its copy of the data and an empty user folder, and enters it;
    // files may then be added before Start.
    bool Prepare()
    {
        if (!temp.Make("zarn-game-"))
            return false;
        std::error_code error;
        std::filesystem::copy(ZARN_RUN_DATA, temp.Path() + "/Data", std::filesystem::copy_options::recursive, error);
        if (error)
            return false;
        std::filesystem::create_directories(UserFolder(), error);
        // The sample start-up script plays a mission; a test starts the game with nothing loaded
        // and writes the sample script back when it wants that mission.
        WriteFile("Scripts/init.zsc", "echo \"Moltara is ready.\"\r\n");
        temp.Enter();
        ::setenv("ZARN_USER_DATA_PATH", (temp.Path() + "/user").c_str(), 1);
        // No editor listens there: the game runs on its own.
        ::setenv("ZARN_EDITOR_SOCKET", (temp.Path() + "/editor.sock").c_str(), 1);
        return true;
    }

    // Before Start: a window of W x 1200 pixels, so that the interface is W units wide.
    void SetInterfaceWidth(int w) { interfaceWidth = w; }
    // Before Start: a window of w x h pixels (for benchmarks at a given frame size).
    void SetScreenSize(int w, int h)
    {
        screenWidth = w;
        screenHeight = h;
    }
    // Before Start: the largest texture side the device takes (4096 unless set).
    void SetLargestTexture(int size) { largestTexture = size; }
    // Before Start: whether the display counts as wide (its width over its height 1.5 or more); it
    // does unless set.
    void SetWidescreen(bool wide) { widescreen = wide; }
    // Before Start: the options of the run, as the program's command line gives them.
    void SetRunOptions(const cRunOptions& options) { runOptions = options; }
    // Before Start: the menu layer runs its intro and screens as in a real start.
    void UseFrontEnd() { frontEnd = true; }
    // Before Start: the game draws with OpenGL, in a window of its own.
    void UseGl() { gl = true; }
    // Before Start (after Prepare, or it prepares): an editor listens, records, and the game runs
    // inside it.
    bool UseEditor()
    {
        if (temp.Path().empty() && !Prepare())
            return false;
        editor = std::make_unique<cEditorRecorder>(temp.Path() + "/editor.sock");
        return editor->IsListening();
    }
    // Before Start: the profile's file in the user folder.
    void AddProfile(const cProfileFixture& profile)
    {
        if (temp.Path().empty())
            Prepare();
        WriteFile(profile.UserPath(), profile.Text());
    }

    // The engine's start-up with the game; Prepare first when the test has not.
    bool Start()
    {
        if (temp.Path().empty() && !Prepare())
            return false;
        if (gl)
            return StartGame(2560, 1440);
        system = new platform::cRecordingSystem();
        platform::InstallGfxSystem(system);
        if (largestTexture > 0)
        {
            platform::cGfxLimits caps;
            system->GetLimits(&caps);
            caps.maxTextureWidth = caps.maxTextureHeight = static_cast<std::uint32_t>(largestTexture);
            system->SetCaps(caps);
        }
        // Both displays are large enough for a window of W x 1200 up to W = 2240.
        platform::cGfxDisplayMode mode;
        mode.width = 2560;
        mode.height = widescreen ? 1440 : 1920;
        mode.refreshRate = 60;
        mode.format = platform::PixelFormat::X8R8G8B8;
        system->SetDisplayMode(mode);
        return StartGame(static_cast<int>(mode.width), static_cast<int>(mode.height));
    }

    // The engine's shut-down, the game deleted, the graphics system and the folder gone.
    void Stop()
    {
        if (game != nullptr)
        {
            cZarn::Shutdown(game);
            delete game;
            game = nullptr;
            g_mainApp = nullptr;
        }
        editor.reset();
        if (system != nullptr)
        {
            platform::InstallGfxSystem(nullptr);
            system->Release();
            system = nullptr;
        }
        platform::ClearTestDisplay();
        temp.Remove();
    }

    // Without UseGl the recording device keeps every call of every frame, each draw with a copy of
    // its vertices: a test that plays a whole mission forgets them as it goes, or a few thousand
    // frames take gigabytes.
    void ForgetRecordedCalls()
    {
        if (auto* device = dynamic_cast<platform::cRecordingDevice*>(cRenderer::GetDevice()))
            device->ClearCalls();
    }
    // Without UseGl: from now on the recording device keeps no call at all, for tests that look at
    // none (a long replay); the device made by the next start keeps them again.
    void KeepNoRecordedCalls()
    {
        if (auto* device = dynamic_cast<platform::cRecordingDevice*>(cRenderer::GetDevice()))
            device->SetKeepingCalls(false);
    }

    // With UseGl: the frame drawn last, as bytes R, G, B, A, top row first, the screen's size.
    std::vector<unsigned char> ReadFrame() const
    {
        std::vector<unsigned char> rgba;
        auto* device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        if (device == nullptr)
            return rgba;
        rgba.resize(static_cast<std::size_t>(game->renderer->GetScreenWidth()) * game->renderer->GetScreenHeight() * 4);
        device->ReadBackBuffer(rgba.data());
        return rgba;
    }

    // n frames of dt seconds each, as the engine's frame runs them; stops early once the game has
    // asked to quit. False when it did.
    bool RunFrames(int n, float dt)
    {
        for (int i = 0; i < n && !game->quitRequested; ++i)
            RunFrame(dt, nullptr);
        return !game->quitRequested;
    }

    // One frame of RunFrames, with afterUpdate (when not null) called between the game's update and
    // the renderer's frame.
    template <class AfterUpdate>
    void RunFrame(float dt, AfterUpdate afterUpdate)
    {
        game->UpdateApplication(dt);
        if constexpr (!std::is_same_v<AfterUpdate, std::nullptr_t>)
            afterUpdate();
        game->renderer->RenderFrame(dt);
        // As in the engine's frame: the job thread gets time while jobs are queued (a world load
        // waits for a moment between frames, which frames run back to back would never leave it).
        game->GetJobHandler()->Wait();
        game->soundManager->Update(dt);
    }

    // The menu as the start-up leaves it inside the external editor: every panel away, not drawn,
    // taking no clicks, no intro to come.
    void HideFrontEnd()
    {
        game->GetMenu()->SetMode(cMenuInterface::mm_hidden);
        game->GetMenu()->SetActive(false);
    }

    // What the front end has done by the time a mission starts from the campaign map: the menu shown,
    // the intro's white fader opened; then what the map button's click does: the level's load queued
    // and the menu in mm_ingame (its corner buttons only, clicks elsewhere passed through). The load
    // still runs; FinishJobs waits for it.
    void EnterMission(const std::string& level)
    {
        cMenuInterface* menu = game->GetMenu();
        menu->SetActive(true);
        menu->GetFader()->FadeOut(0.0f);
        game->LoadLevel(level.c_str());
        menu->SetMode(cMenuInterface::mm_ingame);
    }

    // Frames of dt until no job is queued (at most maxFrames); true when the queue emptied.
    bool FinishJobs(float dt = 0.02f, int maxFrames = 3000)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (game->GetJobHandler()->GetJobCount() == 0)
                return true;
            RunFrames(1, dt);
            platform::Sleep(1);
        }
        return game->GetJobHandler()->GetJobCount() == 0;
    }

    // Frames of dt until the game screen shows after a load: the queued jobs first, then further
    // frames (at most maxFrames, each followed by a short sleep), because a load the start script
    // or a frame queues late, and the load's closing pause, may still run when the queue first
    // empties. True when the game screen shows.
    bool ReachGameScreen(float dt = 0.02f, int maxFrames = 3000)
    {
        if (!FinishJobs(dt, maxFrames))
            return false;
        for (int i = 0; i < maxFrames && game->GetFadeState() != cGame::fs_game; ++i)
        {
            RunFrames(1, dt);
            platform::Sleep(1);
        }
        return game->GetFadeState() == cGame::fs_game;
    }

    cGame& Game() { return *game; }
    cSoundRecorder& Sounds() { return sounds; }
    // The editor of UseEditor, or null.
    cEditorRecorder* Editor() const { return editor.get(); }
    std::string Folder() const { return temp.Path(); }
    std::string UserFolder() const { return temp.Path() + "/user/TovinGames/Moltara"; }

    // Writes a file of the test's data folder ("Scripts/Levels/x.zsc") or, with a leading '@', of
    // the user folder; folders are made as needed.
    void WriteFile(const std::string& path, const std::string& text) const
    {
        const std::string full =
            path[0] == '@' ? UserFolder() + "/" + path.substr(1) : temp.Path() + "/Data/" + path;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

    // The texts logged so far, oldest first, each after the prefix of its level ("Warning: " for
    // levels 2 and 3, "Error: " for 4) as the console shows it.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> lines;
        for (int n = game->console->GetSize(); n >= 1; --n)
        {
            const cConsole::cLogLine* line = game->console->GetLine(n);
            if (line->text.StrLen() == 0)
                continue;
            const char* prefix = line->level == 4 ? "Error: " : line->level >= 2 ? "Warning: " : "";
            lines.push_back(prefix + std::string(static_cast<const char*>(line->text)));
        }
        return lines;
    }

private:
    // The start-up itself, on a display of that size.
    bool StartGame(int displayWidth, int displayHeight)
    {
        platform::SetTestDisplay({0, 0, displayWidth, displayHeight}, {});
        game = new cGame();
        game->width = interfaceWidth > 0 ? interfaceWidth : screenWidth;
        game->height = interfaceWidth > 0 ? ChosenScreenHeight : screenHeight;
        game->windowed = true;
        game->runOptions = runOptions;
        g_mainApp = game;
        cZarn::Initialize();
        if (!game->running)
            return false;
        // The tests hear nothing: a sound manager on a device that nothing pulls, with the volumes it
        // was given, telling the recorder of every request.
        const float effects = game->soundManager->GetSFXVolume();
        const float music = game->soundManager->GetMusicVolume();
        delete game->soundManager;
        game->soundManager = new cSoundManager(platform::SoundDevice::CreateUnattached());
        game->soundManager->SetSFXVolume(effects);
        game->soundManager->SetMusicVolume(music);
        game->soundManager->SetListener(&sounds);
        if (!frontEnd && editor == nullptr)
            HideFrontEnd();
        return true;
    }

    cTempFolder temp;
    bool gl = false;
    bool frontEnd = false;
    int interfaceWidth = 0;
    int screenWidth = ScreenWidth;
    int screenHeight = ScreenHeight;
    int largestTexture = 0;
    bool widescreen = true;
    cRunOptions runOptions;
    cSoundRecorder sounds;
    std::unique_ptr<cEditorRecorder> editor;
    platform::cRecordingSystem* system = nullptr;
    cGame* game = nullptr;
};
