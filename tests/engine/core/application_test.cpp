// The application object, the entry point and the window procedure: the frame's time step, the
// reset and its guards, close requests and input reaching the interface layer, lines from the editor
// only inside it, and the editor link's blocks (a large one whole, a foreign editor refused).
#include "ModuleTestSupport.h"

#include "engine/core/Console.h"
#include "engine/core/EditorLink.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "engine/core/SoundManager.h"
#include "engine/core/WinMain.h"
#include "engine/core/Zarn.h"
#include "engine/gui/ConsoleView.h"
#include "engine/gui/Interface.h"
#include "game/Game.h"
#include "platform/os/Thread.h"
#include "platform/os/Time.h"
#include "platform/window/Message.h"
#include "platform/window/MessagePump.h"
#include "support/ChildProcess.h"
#include "support/EditorOfAnotherUser.h"
#include "support/FileContents.h"
#include "support/SdlEvents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// An application that records what the engine asks of it.
class cTestApp : public cZarn
{
public:
    cTestApp()
    {
        SetName("TestApp");
        type = "TESTAPP";
    }

    void InitApplication() override
    {
        ++inits;
        if (resetInInit)
            Execute(this, "reset");
    }
    void ShutdownApplication() override { ++shutdowns; }
    void UpdateApplication(float dt) override { steps.push_back(dt); }
    void Quit() override
    {
        ++quits;
        cZarn::Quit();
    }

    bool resetInInit = false;
    int inits = 0;
    int shutdowns = 0;
    int quits = 0;
    std::vector<float> steps;
};

// Records what the window procedure hands the interface layer.
class cInputRecorder : public cWindowInput
{
public:
    void OnMouseMove(int x, int y) override { Add("move " + std::to_string(x) + " " + std::to_string(y)); }
    void MouseDown(int button) override { Add("down " + std::to_string(button)); }
    void MouseUp(int button) override { Add("up " + std::to_string(button)); }
    void OnMouseWheel(int delta) override { Add("wheel " + std::to_string(delta)); }
    void OnChar(int character) override { Add("char " + std::to_string(character)); }
    void AcquireKeyboard() override { Add("keyboard"); }

    std::string Take()
    {
        std::string all;
        all.swap(calls);
        return all;
    }

private:
    void Add(const std::string& call) { calls += (calls.empty() ? "" : "|") + call; }
    std::string calls;
};

// Hands every queued message to the window procedure, as the message loop does between frames.
void Dispatch(platform::MessagePump& pump)
{
    platform::Message message;
    while (pump.Peek(&message))
        WndProc(message);
}

void PushAndDispatch(platform::MessagePump& pump, std::vector<SDL_Event> events)
{
    for (SDL_Event& event : events)
        SDL_PushEvent(&event);
    Dispatch(pump);
}

void PostEditorLine(platform::MessagePump& pump, const char* line)
{
    platform::Message message;
    message.kind = platform::MessageKind::EditorLine;
    message.line = line;
    pump.Post(message);
    Dispatch(pump);
}

int CountOf(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Starts the editor test peer on `socket`, recording into `record`, with the given steps.
pid_t StartPeer(const std::string& socket, const std::string& record, std::vector<std::string> steps)
{
    const std::string tool = std::string(ZARN_TOOLS_DIR) + "/editor_peer";
    std::vector<std::string> arguments = {tool, "--socket", socket, "--record", record, "--timeout", "20"};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    const pid_t peer = SpawnProgram(arguments);
    if (peer < 0)
        return -1;
    struct stat status;
    for (int i = 0; i < 500 && ::stat(socket.c_str(), &status) != 0; ++i)
        platform::Sleep(10);
    return peer;
}

// Each test works in a folder of its own: the working folder, the user folder and the editor's
// socket lie there, so tests running side by side never meet (nor a game the developer runs).
class ApplicationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Make("zarn-app-test-"));
        temp.Enter();
        folder = temp.Path();
        socketPath = folder + "/editor.sock";
        ::setenv("ZARN_USER_DATA_PATH", (folder + "/user").c_str(), 1);
        ::setenv("ZARN_EDITOR_SOCKET", socketPath.c_str(), 1);
    }

    void TearDown() override
    {
        g_messagePump = nullptr;
        temp.Remove();
    }

    void WriteConfig(const std::string& text)
    {
        WriteFile(folder + "/user/TovinGames/Moltara/config.zsc", text);
    }

    void Start(cZarn& app)
    {
        g_mainApp = &app;
        cZarn::Initialize();
        ASSERT_TRUE(app.running);
    }

    // The texts logged so far, oldest first.
    static std::vector<std::string> Logged(cZarn& app)
    {
        std::vector<std::string> lines;
        for (int n = app.console->GetSize(); n >= 1; --n)
        {
            const cConsole::cLogLine* line = app.console->GetLine(n);
            if (line->text.StrLen() > 0)
                lines.push_back(static_cast<const char*>(line->text));
        }
        return lines;
    }

    cTempFolder temp;
    std::string folder;
    std::string socketPath;
};

// A window on the offscreen display, which has no window manager: shown means in front.
class WindowedApplicationTest : public ApplicationTest
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("application test", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
        ASSERT_NE(nullptr, window) << SDL_GetError();
        id = SDL_GetWindowID(window);
        pump.AttachWindow(window);
        g_messagePump = &pump;
        Dispatch(pump);
    }

    void TearDown() override
    {
        pump.AttachWindow(nullptr);
        SDL_DestroyWindow(window);
        SDL_Quit();
        ApplicationTest::TearDown();
    }

    platform::MessagePump pump;
    SDL_Window* window = nullptr;
    Uint32 id = 0;
};

} // namespace

TEST_F(WindowedApplicationTest, FrameStepFollowsTheClocksAndStandsStillWithoutTheWindow)
{
    cTestApp app;
    Start(app);
    // The window of the frame: the screen's once it has opened one, else the test's.
    pump.ShowWindow();
    const Uint32 frameWindow = SDL_GetWindowID(pump.GetWindow());
    const std::int64_t second = platform::GetPerformanceFrequency();

    app.counterLast = platform::GetPerformanceCounter() - second / 4;
    EXPECT_FALSE(cZarn::Frame());
    EXPECT_GE(app.steps.back(), 0.25f);
    EXPECT_LT(app.steps.back(), 5.0f);

    // A counter that runs backwards gives a step of 0, and the tick count from then on.
    app.counterLast = platform::GetPerformanceCounter() + second;
    cZarn::Frame();
    EXPECT_EQ(0.0f, app.steps.back());
    EXPECT_TRUE(app.useTickCount);
    app.tickLast = platform::GetTickCount() - 300;
    app.counterLast = platform::GetPerformanceCounter() + second;
    cZarn::Frame();
    EXPECT_GE(app.steps.back(), 0.3f);
    EXPECT_LT(app.steps.back(), 5.0f);

    // Minimised, hidden or without a window, the game stands still but its frames go on.
    const std::size_t framesBefore = app.steps.size();
    PushAndDispatch(pump, {WindowEvent(frameWindow, SDL_WINDOWEVENT_MINIMIZED)});
    app.tickLast = platform::GetTickCount() - 300;
    cZarn::Frame();
    PushAndDispatch(pump, {WindowEvent(frameWindow, SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(1, CountOf(Logged(app), "System: Query Open...")) << "the minimised window opened again";
    EXPECT_EQ(0, CountOf(Logged(app), "System: Restore..."));
    pump.HideWindow();
    app.tickLast = platform::GetTickCount() - 300;
    cZarn::Frame();
    pump.AttachWindow(nullptr);
    app.tickLast = platform::GetTickCount() - 300;
    cZarn::Frame();
    ASSERT_EQ(framesBefore + 3, app.steps.size());
    EXPECT_EQ(0.0f, app.steps[framesBefore]);
    EXPECT_EQ(0.0f, app.steps[framesBefore + 1]);
    EXPECT_EQ(0.0f, app.steps[framesBefore + 2]);
}

TEST_F(ApplicationTest, ConfigurationReachesTheSoundManagerAndCannotStartAReset)
{
    WriteConfig("SFXVolume 0.5\r\nMusicVolume 0.25\r\nfullscreen 0\r\nscreensize 800 600\r\nreset\r\n");
    cTestApp app;
    Start(app);
    const char* const refused = "Cannot reset the application. The configuration is running. Line ignored.";
    EXPECT_EQ(1, app.inits);
    EXPECT_FALSE(app.resetPending);
    EXPECT_TRUE(app.windowed);
    EXPECT_EQ(800, app.width);
    EXPECT_EQ(600, app.height);
    ASSERT_NE(nullptr, app.soundManager);
    EXPECT_NEAR(0.5f, app.soundManager->GetSFXVolume(), 1e-4f);
    EXPECT_NEAR(0.25f, app.soundManager->GetMusicVolume(), 1e-4f);
    EXPECT_EQ(1, CountOf(Logged(app), refused));

    // A reset asked for by the options screen runs once, in the next frame, and reads the
    // configuration again (whose "reset" is refused again rather than followed).
    g_interpreter->ExecuteLine(nullptr, "SFXVolume 0.75");
    app.resetPending = true;
    EXPECT_FALSE(cZarn::Frame());
    EXPECT_FALSE(app.resetPending);
    EXPECT_EQ(2, app.inits);
    EXPECT_EQ(1, app.shutdowns);
    EXPECT_TRUE(app.steps.empty()) << "the reset's frame does nothing else";
    EXPECT_EQ(2, CountOf(Logged(app), refused));
    EXPECT_EQ(2, CountOf(Logged(app), "Config loaded."));
    EXPECT_NEAR(0.5f, app.soundManager->GetSFXVolume(), 1e-4f) << "the configuration read again";
    cZarn::Frame();
    EXPECT_EQ(2, app.inits);
}

TEST_F(ApplicationTest, TheInterfaceLayerComesAndGoesWithTheSubsystemsAndTakesTheWindowsInput)
{
    WriteConfig("fullscreen 0\r\nscreensize 800 600\r\n");
    cTestApp app;
    Start(app);
    const auto expectInterface = [&app] {
        ASSERT_NE(nullptr, app.interface);
        EXPECT_EQ(app.interface, app.windowInput);
        EXPECT_EQ(app.interface, app.FindChild("Interface"));
        EXPECT_EQ(800, app.interface->GetMouseMaxX());
        EXPECT_EQ(600, app.interface->GetMouseMaxY());
        ASSERT_NE(nullptr, app.consoleView);
        EXPECT_EQ(app.interface, app.consoleView->GetParent());
    };
    expectInterface();

    app.resetPending = true;
    cZarn::Frame();
    expectInterface();

    cZarn::Shutdown(&app);
    EXPECT_EQ(nullptr, app.interface);
    EXPECT_EQ(nullptr, app.windowInput);
    EXPECT_EQ(nullptr, app.consoleView);
    g_mainApp = nullptr;
}

// A window needs at least 1 by 1: sizes that are no number of at least 1 fall back like 0 does.
TEST_F(ApplicationTest, ScreenSizesThatAreNoUsableNumberCountAsZero)
{
    cTestApp app;
    Start(app);
    const struct
    {
        const char* line;
        int width;
        int height;
    } cases[] = {
        {"screensize 800.9 600", 800, 600},
        {"screensize inf 600", 0, 600},
        {"screensize 800 nan", 800, 0},
        {"screensize -800 -600", 0, 0},
        {"screensize -inf 0.5", 0, 0},
        {"screensize 1e30 3e9", 0, 0},
    };
    for (const auto& test : cases)
    {
        g_interpreter->ExecuteLine(nullptr, test.line);
        EXPECT_EQ(test.width, app.width) << test.line;
        EXPECT_EQ(test.height, app.height) << test.line;
    }
}

// A plain file where the game's folder belongs makes the user folder unusable: said as an error,
// and the fallback takes its place for the configuration and the saves.
TEST_F(ApplicationTest, AGameFolderThatCannotBeMadeFallsBackAndSaysSo)
{
    WriteFile(folder + "/user/TovinGames", "not a folder");
    cTestApp app;
    Start(app);
    const std::vector<std::string> lines = Logged(app);
    const std::string fallback = folder + "/UserData";
    EXPECT_EQ(1, CountOf(lines, "Cannot make the folder '" + folder + "/user/TovinGames/Moltara'.")) << testing::PrintToString(lines);
    EXPECT_EQ(1, CountOf(lines, "Cannot use the user folder. Using '" + fallback + "' instead."));
    EXPECT_EQ(1, CountOf(lines, "User path: " + fallback + "/TovinGames/Moltara"));
    EXPECT_EQ(fallback, std::string(GetUserDataPath()));
    EXPECT_TRUE(std::filesystem::is_directory(fallback + "/TovinGames/Moltara"));
    EXPECT_EQ(1, CountOf(Logged(app), "Cannot use the user folder. Using '" + fallback + "' instead."));
}

TEST_F(ApplicationTest, ResetAskedForByTheStartUpScriptRunsOnceInTheFirstFrame)
{
    cTestApp app;
    app.resetInInit = true;
    Start(app);
    EXPECT_EQ(1, app.inits);
    EXPECT_TRUE(app.resetPending);

    cZarn::Frame();
    EXPECT_EQ(2, app.inits) << "the reset's own start-up script asks again, inside the reset";
    EXPECT_EQ(1, app.shutdowns);
    EXPECT_FALSE(app.resetPending);
    cZarn::Frame();
    EXPECT_EQ(2, app.inits);
}

namespace
{

// A job that asks for a reset from the job thread and then holds the queue until it is released, as
// a world load that waits for frames does.
class cHoldingWorker : public cWorker
{
public:
    void DoJob(cJob*) override
    {
        g_interpreter->ExecuteLine(g_app, "reset");
        for (int i = 0; i < 1000 && !release && !g_app->GetJobHandler()->IsStopping(); ++i)
            platform::Sleep(5);
    }
    std::atomic<bool> release{false};
};

} // namespace

TEST_F(ApplicationTest, ResetWhileJobsAreQueuedWaitsWithoutStoppingTheFrames)
{
    cTestApp app;
    Start(app);
    cHoldingWorker worker;
    app.jobHandler->AddJob(&worker, 0, "Hold");
    for (int i = 0; i < 500 && !app.resetPending; ++i)
        platform::Sleep(5);
    ASSERT_TRUE(app.resetPending) << "a reset on the job thread is left to the main thread";
    g_interpreter->ExecuteLine(nullptr, "reset");

    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(cZarn::Frame());
    EXPECT_EQ(3u, app.steps.size()) << "ordinary frames while the job waits";
    EXPECT_EQ(1, app.inits);
    EXPECT_TRUE(app.resetPending);

    worker.release = true;
    for (int i = 0; i < 500 && app.jobHandler->GetJobCount() > 0; ++i)
        platform::Sleep(5);
    cZarn::Frame();
    EXPECT_EQ(2, app.inits);
    EXPECT_EQ(1, app.shutdowns);
    EXPECT_FALSE(app.resetPending);
}

TEST_F(WindowedApplicationTest, WindowInputReachesTheInterfaceLayerAndEachCloseIsOneQuit)
{
    cTestApp app;
    cInputRecorder input;
    g_mainApp = &app;
    app.windowInput = &input;

    // The first move asks for a leave notice and hides the system cursor under the game's own.
    PushAndDispatch(pump, {Motion(id, 5, -6)});
    EXPECT_EQ("move 5 -6", input.Take());
    EXPECT_TRUE(g_mouseTracking);
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));

    PushAndDispatch(pump, {Wheel(id, 0, 1), Wheel(id, 0, -2), Key(id, SDLK_BACKSPACE), Key(id, SDLK_TAB),
                           Key(id, SDLK_RETURN), Key(id, SDLK_ESCAPE),
                           Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
                           Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE),
                           Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT),
                           Button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT),
                           WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ("wheel 120|wheel -240|char 8|char 9|char 13|char 27|down 0|down 1|down 2|up 0|keyboard", input.Take());

    // Leaving with the right button held releases it and gives the system cursor back.
    PushAndDispatch(pump, {WindowEvent(id, SDL_WINDOWEVENT_LEAVE)});
    EXPECT_EQ("up 2", input.Take());
    EXPECT_FALSE(g_mouseTracking);
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));

    PushAndDispatch(pump, {WindowEvent(id, SDL_WINDOWEVENT_CLOSE)});
    EXPECT_EQ(1, app.quits);
    PushAndDispatch(pump, {QuitEvent()});
    EXPECT_EQ(2, app.quits);

    // Between the steps of a reset there is no interface layer: input does nothing.
    app.windowInput = nullptr;
    PushAndDispatch(pump, {Motion(id, 1, 1), Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
    EXPECT_EQ("", input.Take());
    g_mainApp = nullptr;
}

TEST_F(ApplicationTest, EditorLinesRunOnlyWhenTheEditorWasThereAsTheScreenOpened)
{
    platform::MessagePump pump;
    g_messagePump = &pump;
    cTestApp app;
    Start(app);
    PostEditorLine(pump, "quit");
    EXPECT_FALSE(app.quitRequested) << "no editor: its lines are ignored";

    // An editor that appears later is reached, but the game does not run inside it.
    const pid_t peer = StartPeer(socketPath, folder + "/blocks.txt", {});
    ASSERT_GT(peer, 0);
    bool present = false;
    for (int i = 0; i < 300 && !present; ++i)
    {
        present = app.IsEditorPresent();
        if (!present)
            platform::Sleep(10);
    }
    ASSERT_TRUE(present);
    PostEditorLine(pump, "quit");
    EXPECT_FALSE(app.quitRequested);

    // Once the screen opens (again, as a reset does) while the editor is there, its lines run.
    cZarn::CreateSubsystems(&app);
    EXPECT_TRUE(app.IsInsideEditor());
    PostEditorLine(pump, "quit");
    EXPECT_TRUE(app.quitRequested);

    cZarn::Shutdown(&app);
    EXPECT_EQ(0, WaitForExit(peer)) << "the peer ends when the game closes the link";
}

TEST_F(ApplicationTest, BlocksReachTheEditorWholeAndOversizedOnesAreReported)
{
    cConsoleCapture console;
    const std::string record = folder + "/blocks.txt";
    const pid_t peer = StartPeer(socketPath, record, {});
    ASSERT_GT(peer, 0);
    {
        cEditorLink link(socketPath.c_str());
        for (int i = 0; i < 300 && !link.IsPresent(); ++i)
            platform::Sleep(10);
        ASSERT_TRUE(link.IsPresent());

        // A view image of 2 MiB, far above the 128 KiB of ordinary blocks.
        std::vector<char> image(1024 * 512 * 4);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>(i * 7 + i / 4096);
        link.Send("image 1024 512", image.data(), static_cast<int>(image.size()));
        // Refused before any byte of the payload is touched.
        link.Send("image 4096 4096", nullptr, cEditorLink::MaxBlockBytes);
        link.Send("start", nullptr, 0);
        link.ReportProblems();
        link.ReportProblems();

        std::uint32_t hash = 2166136261u;
        for (char c : image)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        char expected[96];
        std::snprintf(expected, sizeof(expected), "image 1024 512\t2097152\t#fnv1a=%08x\nstart\t0\t\n", hash);
        link.GetSocket()->Disconnect();
        EXPECT_EQ(0, WaitForExit(peer));
        EXPECT_EQ(expected, ReadFile(record));
    }
    int reported = 0;
    for (const cLoggedLine& line : console.Lines())
    {
        if (line.text == "Cannot send block to editor '" + socketPath + "'. Larger than 64 MiB.")
        {
            EXPECT_EQ(2, line.level);
            ++reported;
        }
    }
    EXPECT_EQ(1, reported);
}

TEST_F(ApplicationTest, EditorOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running an editor as another user needs root";
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0777));
    const pid_t child = StartEditorOfAnotherUser(socketPath);
    ASSERT_GT(child, 0);

    platform::MessagePump pump;
    g_messagePump = &pump;
    cTestApp app;
    Start(app);
    EXPECT_FALSE(app.IsEditorPresent());
    EXPECT_FALSE(app.IsInsideEditor());
    PostEditorLine(pump, "quit");
    cZarn::Frame();
    cZarn::Frame();
    EXPECT_FALSE(app.quitRequested);
    EXPECT_EQ(1, CountOf(Logged(app), "Cannot connect to editor '" + socketPath + "'. It runs as another user."));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

namespace
{

int g_appsDeleted = 0;

class cQuittingApp : public cTestApp
{
public:
    ~cQuittingApp() override { ++g_appsDeleted; }
    // The start-up ends by asking the loop to end with status 3.
    void InitApplication() override
    {
        platform::Message message;
        message.kind = platform::MessageKind::Quit;
        message.exitCode = 3;
        g_messagePump->Post(message);
    }
};

} // namespace

TEST_F(ApplicationTest, WinMainRunsTheApplicationUntilItsLoopEndsAndDeletesIt)
{
    g_appsDeleted = 0;
    EXPECT_EQ(3, WinMain([]() -> cZarn* { return ZNEW cQuittingApp(); }));
    EXPECT_EQ(1, g_appsDeleted);
    EXPECT_EQ(nullptr, g_app);
    EXPECT_EQ(nullptr, g_mainApp);
    EXPECT_EQ(nullptr, g_console) << "shut down before it was deleted";
}

TEST_F(ApplicationTest, GameQuitsThroughItsFadeAndAtOnceWhenAskedWhileQuitting)
{
    {
        cGame game;
        Start(game);
        EXPECT_FALSE(cZarn::Frame());
        game.Quit();
        EXPECT_FALSE(game.quitRequested) << "the first request starts quitting";
        // Still black from the start-up, the top fader is dark at once: a few frames end the game.
        bool quit = false;
        for (int frames = 0; frames < 10 && !quit; ++frames)
            quit = cZarn::Frame();
        EXPECT_TRUE(quit);
        EXPECT_EQ(cGame::fs_quit, game.GetFadeState());
    }
    cGame again;
    Start(again);
    g_interpreter->ExecuteLine(nullptr, "quit");
    g_interpreter->ExecuteLine(nullptr, "quit");
    EXPECT_TRUE(again.quitRequested) << "a request while quitting ends the game at once";
}
