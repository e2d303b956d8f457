// The screen on the recording graphics system and a display of the test's making: window sizes from
// the usable area, the fallbacks from a full-screen 960 x 600 to 800 x 600 and to a window, the twelve
// creation attempts, the game's window as the one whose messages the window procedure gets, and the
// game inside the external editor.
#include "RenderTestSupport.h"

#include "engine/core/EditorLink.h"
#include "engine/core/WinMain.h"
#include "engine/core/WindowInput.h"
#include "engine/core/Zarn.h"
#include "platform/os/Thread.h"
#include "platform/window/Message.h"
#include "platform/window/MessagePump.h"
#include "platform/window/SingleInstance.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Prepares the display, the refused devices or the application object, then opens the renderer and
// compares the console's lines, the recorded device creations and SDL's view of the window with
// what is expected. The console, the graphics system and the renderer pointer belong to the
// fixture and outlast one opening, so a test that opens twice deletes the renderer and clears the
// console in between. The application and the message pump are handed over through globals, set
// before the opening and reset before the local objects behind them go. The last test also starts
// a second process and must be linked to it before it opens the screen.
extern char** environ;

namespace
{

using Lines = std::vector<std::string>;

// With a start position of 0, rfind can match only at the beginning of the line, so text that
// merely contains the phrase further on does not count.
bool IsAttemptLine(const std::string& line)
{
    return line.rfind("Trying backbuffer format ", 0) == 0;
}

// Splits the screen's log in two: what was decided, compared word for word, and how many device
// creations were tried, compared as a number. The full wording of the attempts is checked once, in
// the test that refuses them all.
class ScreenTest : public RecordingRendererTest
{
protected:
    // The screen's lines without the device-creation attempts and the "Creating" line.
    Lines Decisions()
    {
        Lines decisions;
        for (const std::string& line : LinesOf("SCREEN", 0))
        {
            // Both the attempts and the "Creating" line come back with every fallback round, so
            // they would drown the few lines that differ between the cases.
            if (!IsAttemptLine(line) && line != "Creating DirectX 9 device...")
                decisions.push_back(line);
        }
        return decisions;
    }

    int Attempts()
    {
        int attempts = 0;
        for (const std::string& line : LinesOf("SCREEN"))
            attempts += IsAttemptLine(line) ? 1 : 0;
        return attempts;
    }
};

// One row of the table: first the display and the request, then the refusals, then what the log
// and the renderer must show afterwards.
struct cSizeCase
{
    const char* name;
    int usableWidth, usableHeight;
    int desktopWidth, desktopHeight;
    // The size asked for; 0 x 0 asks for none, which gives three quarters of the usable area in a
    // window and the desktop's size in full screen.
    int width, height;
    bool windowed;
    int refusals; // device creations that fail first
    Lines decisions;
    // One more than the refusals, since the first creation that is not refused ends the search: 24
    // refusals make 25 attempts.
    int attempts;
    // The size after all fallbacks, which may differ from the one asked for: 960 x 600 ends as 800
    // x 600.
    int screenWidth, screenHeight;
    bool screenWindowed;
    // The screen's proportions applied to a height of 1200, with the fraction dropped: 1120 x 896
    // gives 1500, and 1023 x 546 gives 2248 from 2248.35.
    int guiWidth;
    bool widescreen;
};

TEST_F(ScreenTest, SizesFollowTheUsableAreaAndFullScreenFallsBackToSmallerModesThenAWindow)
{
    // A window keeps its size only if neither side exceeds seven eighths of the usable area;
    // otherwise both sides become three quarters of it. For 1280 x 1024 the limits are 1120 and
    // 896: 1120 x 896 stays, while 1000 x 900 fails on its height alone and becomes 960 x 768. The
    // quarter is truncated before it is multiplied: 1366 / 4 is 341, and three times that is 1023,
    // not 1024.
    const std::vector<cSizeCase> cases = {
        {"above seven eighths", 1024, 768, 1024, 768, 1024, 768, true, 0, {"Window 768X576.", "Device successfully created."},
            1, 768, 576, true, 1600, false},
        {"at seven eighths", 1280, 1024, 1280, 1024, 1120, 896, true, 0,
            {"Window 1120X896.", "Device successfully created."}, 1, 1120, 896, true, 1500, false},
        {"one side too large", 1280, 1024, 1280, 1024, 1000, 900, true, 0,
            {"Window 960X768.", "Device successfully created."}, 1, 960, 768, true, 1500, false},
        {"no size, truncated quarters", 1366, 728, 1366, 768, 0, 0, true, 0,
            {"Window 1023X546.", "Device successfully created."}, 1, 1023, 546, true, 2248, true},
        {"full screen at the desktop's size", 1920, 1160, 1920, 1200, 0, 0, false, 0,
            {"Fullscreen 1920X1200.", "Device successfully created."}, 1, 1920, 1200, false, 1920, true},
        {"widescreen full screen refused", 1024, 768, 1024, 768, 960, 600, false, 24,
            {"Fullscreen 960X600.", "Trying 800x600 mode...", "Fullscreen 800X600.", "Trying windowed mode...",
                "Window 800X600.", "Device successfully created."},
            25, 800, 600, true, 1600, false},
        {"full screen refused", 1024, 768, 1024, 768, 1024, 768, false, 12,
            {"Fullscreen 1024X768.", "Trying windowed mode...", "Window 768X576.", "Device successfully created."}, 13,
            768, 576, true, 1600, false},
    };
    for (const cSizeCase& size : cases)
    {
        SCOPED_TRACE(size.name);
        // Lines left from the case before would be counted among this one's decisions and
        // attempts.
        console.Clear();
        SetDisplay(size.desktopWidth, size.desktopHeight, size.usableWidth, size.usableHeight);
        // Must come before the opening, which uses up the refusals: twelve of them exhaust one
        // mode, 24 exhaust full screen at 960 x 600 and again at 800 x 600.
        system->RefuseDevices(size.refusals);
        Open(size.width, size.height, size.windowed);
        EXPECT_EQ(size.decisions, Decisions());
        EXPECT_EQ(size.attempts, Attempts());
        EXPECT_EQ(size.screenWidth, renderer->GetScreenWidth());
        EXPECT_EQ(size.screenHeight, renderer->GetScreenHeight());
        EXPECT_EQ(size.guiWidth, renderer->GetGuiWidth());
        EXPECT_EQ(size.widescreen, renderer->IsWidescreen());
        ASSERT_NE(nullptr, Device());
        int clientWidth = 0;
        int clientHeight = 0;
        SDL_GetWindowSize(g_hWnd, &clientWidth, &clientHeight);
        // Only a window's client area is held to the screen's size; for full screen the renderer's
        // own numbers are the check.
        if (size.screenWindowed)
        {
            EXPECT_EQ(size.screenWidth, clientWidth);
            EXPECT_EQ(size.screenHeight, clientHeight);
        }
        // The window goes with the renderer, and the next case needs to start without either.
        delete renderer;
        renderer = nullptr;
        EXPECT_EQ(nullptr, g_hWnd);
    }
}

TEST_F(ScreenTest, EveryAttemptIsTriedInOrderAndWithoutAnyTheScreenStaysClosed)
{
    // A desktop of another format than both 32-bit ones shows where the attempts take it.
    platform::cGfxDisplayMode desktop;
    desktop.width = 1024;
    desktop.height = 768;
    desktop.format = platform::PixelFormat::R5G6B5;
    system->SetDisplayMode(desktop);
    platform::cGfxLimits small;
    small.maxTextureWidth = 1024;
    // The smaller side is the one that counts: the renderer logs a maximum texture size of 256,
    // not 1024, and complains about it, yet goes on to try its devices.
    small.maxTextureHeight = 256;
    small.maxSimultaneousTextures = small.maxTextureBlendStages = 4;
    system->SetCaps(small);
    // Enough for both rounds, twelve in full screen and twelve in a window. At 1024 x 768 there is
    // no 800 x 600 round between them.
    system->RefuseDevices(24);

    // The fatal error boxes write their text to stderr here, so the capture has to surround the
    // opening.
    testing::internal::CaptureStderr();
    Open(1024, 768, false);
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, boxes.find("Fatal Error!: GPU cannot support large textures!"));
    EXPECT_NE(std::string::npos, boxes.find("Fatal Error!: Suitable video mode cannot be found!"));

    const Lines attemptLines = {"Trying backbuffer format ARGB32...", "Trying backbuffer format XRGB32...",
        "Trying backbuffer format DESKTOP...", "Trying backbuffer format ARGB32 with software vertex processing...",
        "Trying backbuffer format XRGB32 with software vertex processing...",
        "Trying backbuffer format DESKTOP with software vertex processing...",
        "Trying backbuffer format ARGB32 with 16 bit depth buffer...",
        "Trying backbuffer format XRGB32 with 16 bit depth buffer...",
        "Trying backbuffer format DESKTOP with 16 bit depth buffer...",
        "Trying backbuffer format ARGB32 with 16 bit depth buffer and software processing...",
        "Trying backbuffer format XRGB32 with 16 bit depth buffer and software processing...",
        "Trying backbuffer format DESKTOP with 16 bit depth buffer and software processing..."};
    // Each round logs its "Creating" line and its mode before its twelve attempts; the line about
    // the fallback stands between the rounds.
    Lines expected = {"Creating DirectX 9 device...", "Fullscreen 1024X768."};
    expected.insert(expected.end(), attemptLines.begin(), attemptLines.end());
    expected.insert(expected.end(), {"Trying windowed mode...", "Creating DirectX 9 device...", "Window 1024X768."});
    expected.insert(expected.end(), attemptLines.begin(), attemptLines.end());
    EXPECT_EQ(expected, LinesOf("SCREEN"));

    // The full-screen attempts: back-buffer format, depth buffer and vertex processing, always
    // multithreaded (the job thread makes textures while frames are drawn).
    using namespace platform::PixelFormat;
    struct cAsked
    {
        std::uint32_t format, depth, behaviour;
    };
    // In the order of the attempt lines above: the format changes fastest, then the vertex
    // processing, then the depth buffer. 0x24 belongs to the attempts logged with software
    // processing, 0x44 to the others.
    const cAsked asked[] = {{A8R8G8B8, D24X8, 0x44}, {X8R8G8B8, D24X8, 0x44}, {R5G6B5, D24X8, 0x44},
        {A8R8G8B8, D24X8, 0x24}, {X8R8G8B8, D24X8, 0x24}, {R5G6B5, D24X8, 0x24}, {A8R8G8B8, D16, 0x44},
        {X8R8G8B8, D16, 0x44}, {R5G6B5, D16, 0x44}, {A8R8G8B8, D16, 0x24}, {X8R8G8B8, D16, 0x24},
        {R5G6B5, D16, 0x24}};
    std::vector<platform::cRecordedCall> creations;
    for (const platform::cRecordedCall& call : system->GetCalls())
    {
        if (call.call == platform::eGfxCall::CreateDevice)
            creations.push_back(call);
    }
    // The loop below reads up to index 23, so a shorter list has to stop the test here.
    ASSERT_EQ(24u, creations.size());
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(asked[i].format, creations[i].params.backBufferFormat);
        EXPECT_EQ(asked[i].depth, creations[i].params.depthFormat);
        EXPECT_EQ(asked[i].behaviour, creations[i].args[0]);
        EXPECT_FALSE(creations[i].params.windowed);
        EXPECT_EQ(1024u, creations[i].params.backBufferWidth);
        // The second round starts at index 12, so 12 + i is the windowed counterpart of
        // full-screen attempt i.
        EXPECT_TRUE(creations[12 + i].params.windowed);
    }
    EXPECT_EQ(R5G6B5, creations[12].params.backBufferFormat) << "a windowed device starts in the desktop's format";

    // No device: nothing drawn, nothing sent, the game held as during a loss.
    EXPECT_EQ(nullptr, g_hWnd);
    EXPECT_EQ(nullptr, cRenderer::GetDevice());
    EXPECT_EQ(0, renderer->GetScreenWidth());
    EXPECT_FALSE(renderer->IsDeviceReady());
    renderer->SetStates(cRenderStateBlock(), true);
    renderer->RenderFrame(0.02f);
    EXPECT_FALSE(renderer->HandleDeviceLost());
    EXPECT_EQ(Lines({"Creating DirectX 9 renderer...", "MaxTextureSize: 256", "MaxTextureBlendStages: 4",
                  "Initialized.", "Cannot initialize device. The screen has no device."}),
        LinesOf("RENDERER"));
}

// Records what the window procedure hands the interface layer.
class cInputRecorder : public cWindowInput
{
public:
    void OnMouseMove(int x, int y) override { calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    // Buttons, wheel and characters leave no trace, so the expected list holds only moves and
    // keyboard requests.
    void MouseDown(int) override {}
    void MouseUp(int) override {}
    void OnMouseWheel(int) override {}
    void OnChar(int) override {}
    void AcquireKeyboard() override { calls.push_back("keyboard"); }
    Lines calls;
};

// Empties the queue rather than taking one message, so a single call delivers everything that has
// been pushed before it.
void Dispatch(platform::MessagePump& pump)
{
    platform::Message message;
    while (pump.Peek(&message))
        WndProc(message);
}

TEST_F(ScreenTest, TheGamesWindowIsCentredFramedAndFeedsTheWindowProcedure)
{
    // The last argument is the window frame: 4 at the left, 24 at the top, 4 at the right and 4 at
    // the bottom.
    SetDisplay(1280, 1024, 1280, 1024, {4, 24, 4, 4});
    cZarn app;
    app.windowVisible = false;
    cInputRecorder input;
    app.windowInput = &input;
    g_mainApp = &app;
    platform::MessagePump pump;
    g_messagePump = &pump;
    // The process id keeps two runs of this test on one machine from claiming the same name.
    const std::string title = "screen test " + std::to_string(::getpid());
    platform::SingleInstance first;
    ASSERT_TRUE(first.Claim("ZarnEngine", title.c_str()));
    // The pump needs the claim so that a second start's request can reach the window through its
    // messages.
    pump.SetSingleInstance(&first);

    Open(800, 600, true);
    ASSERT_NE(nullptr, g_hWnd);
    EXPECT_EQ(g_hWnd, pump.GetWindow());
    const Uint32 flags = SDL_GetWindowFlags(g_hWnd);
    EXPECT_NE(0u, flags & SDL_WINDOW_OPENGL);
    EXPECT_NE(0u, flags & SDL_WINDOW_HIDDEN) << "hidden while the application's window is not to be seen";
    const platform::DisplayArea outer = platform::GetOuterRect(g_hWnd);
    // The outer rectangle is centred, not the client area: 800 + 8 is 808 and (1280 - 808) / 2 is
    // 236; 600 + 28 is 628 and (1024 - 628) / 2 is 198.
    EXPECT_EQ(236, outer.x);
    EXPECT_EQ(198, outer.y);
    EXPECT_EQ(808, outer.width);
    EXPECT_EQ(628, outer.height);

    // The log of a first attempt that succeeds.
    const std::vector<cLoggedLine> logged = console.Lines();
    Lines start;
    for (const cLoggedLine& line : logged)
    {
        // The preset materials' textures have no files in this test's data folder; their warnings
        // are not the screen's.
        if (line.text.rfind("Texture ", 0) != 0)
            start.push_back(line.source + ": " + line.text);
    }
    EXPECT_EQ(Lines({"Renderer: Creating DirectX 9 renderer...", "Renderer: MaxTextureSize: 4096",
                  "Renderer: MaxTextureBlendStages: 8", "Renderer: Initialized.", ":  ",
                  "Screen: Creating DirectX 9 device...", "Screen: Window 800X600.",
                  "Screen: Trying backbuffer format ARGB32...", "Screen: Device successfully created.", ":  ",
                  "ResourceManager: Initialized.",
                  "Renderer: Device initialized.", ":  "}),
        start);

    // A second start of the game shows this window.
    platform::SingleInstance second;
    EXPECT_FALSE(second.Claim("ZarnEngine", title.c_str()));
    // The request may take a while to arrive, so messages are pumped for up to about a second
    // until the window shows.
    for (int i = 0; i < 100 && (SDL_GetWindowFlags(g_hWnd) & SDL_WINDOW_SHOWN) == 0; ++i)
    {
        Dispatch(pump);
        platform::Sleep(10);
    }
    EXPECT_NE(0u, SDL_GetWindowFlags(g_hWnd) & SDL_WINDOW_SHOWN);

    // Its events reach the window procedure: the custom cursor hides the system's, activation takes
    // the keyboard again.
    const Uint32 id = SDL_GetWindowID(g_hWnd);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 10;
    motion.motion.y = 20;
    SDL_PushEvent(&motion);
    SDL_Event focus = {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = id;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    Dispatch(pump);
    EXPECT_EQ(Lines({"move 10 20", "keyboard"}), input.calls);
    EXPECT_TRUE(g_mouseTracking);
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));

    // "screensize": the given size becomes the outer size; the device keeps its back buffer.
    renderer->ResizeWindow(640, 480);
    int clientWidth = 0;
    int clientHeight = 0;
    SDL_GetWindowSize(g_hWnd, &clientWidth, &clientHeight);
    // The frame is taken off the size given: 640 - 8 is 632 and 480 - 28 is 452, while the
    // renderer goes on to report 640.
    EXPECT_EQ(632, clientWidth);
    EXPECT_EQ(452, clientHeight);
    EXPECT_EQ(640, renderer->GetScreenWidth());
    for (const std::string& call : TakeCalls())
        EXPECT_EQ(std::string::npos, call.find("Reset")) << call;

    delete renderer;
    // The renderer goes while the pump and the application still exist, and the check below shows
    // that it has taken its window back from the pump.
    renderer = nullptr;
    EXPECT_EQ(nullptr, pump.GetWindow());
    EXPECT_FALSE(g_mouseTracking);
    // The cursor's visibility belongs to the whole process and would otherwise stay off for the
    // tests that follow.
    SDL_ShowCursor(SDL_ENABLE);
    g_messagePump = nullptr;
    g_mainApp = nullptr;
}

// The editor test peer, listening at `socket`, naming `panel` as the window for the frames.
pid_t StartEditor(const std::string& socket, const std::string& panel)
{
    const std::string tool = std::string(ZARN_TOOLS_DIR) + "/editor_peer";
    std::vector<std::string> arguments = {tool, "--socket", socket, "--panel", panel, "--record", "/dev/null",
        "--timeout", "20"};
    // The pointers lead into the strings of `arguments`, which must neither change nor go away
    // before the process is spawned.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t peer = -1;
    if (::posix_spawn(&peer, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    // Waits up to five seconds for the socket's file. The process id is returned even if it never
    // appears; the caller notices when its link is not present.
    for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
        platform::Sleep(10);
    return peer;
}

TEST_F(ScreenTest, InsideTheEditorTheScreenIsAlwaysAWindow)
{
    // mkdtemp writes the directory's name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/zarn-screen-test-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string socket = std::string(pattern) + "/editor.sock";
    const pid_t peer = StartEditor(socket, "4242");
    ASSERT_GT(peer, 0);
    {
        cZarn app;
        cEditorLink link(socket.c_str());
        // The link comes up in the background; it gets up to three seconds.
        for (int i = 0; i < 300 && !link.IsPresent(); ++i)
            platform::Sleep(10);
        ASSERT_TRUE(link.IsPresent());
        app.editorLink = &link;

        Open(0, 0, false);
        EXPECT_TRUE(app.IsInsideEditor());
        EXPECT_TRUE(g_editorWnd.found);
        EXPECT_EQ(4242u, g_editorWnd.panel);
        EXPECT_EQ(Lines({"Window 1440X900.", "Device successfully created."}), Decisions());
        // No X display here: the panel cannot be used, and the frames stay in the game's window.
        const Lines warnings = LinesOf("SCREEN", 2);
        EXPECT_NE(warnings.end(), std::find(warnings.begin(), warnings.end(),
                                      "Cannot present into the editor's panel '4242'. The window cannot be used; the "
                                      "frames go to the game's window."));
        // The link is declared after the application and so is destroyed before it; the pointer
        // must not outlast it.
        app.editorLink = nullptr;
        delete renderer;
        renderer = nullptr;
    }
    int status = 0;
    // Blocks until the peer has ended and collects it, so that no zombie process remains. The link
    // is already gone by now, and the peer was started with a timeout of 20.
    EXPECT_EQ(peer, ::waitpid(peer, &status, 0));

    // Once inside the editor, the game stays windowed when the screen opens again, editor or not.
    console.Clear();
    Open(0, 0, false);
    // The application and its link no longer exist, and full screen was asked for again, yet no
    // "Fullscreen" line comes first.
    EXPECT_EQ(Lines({"Window 1440X900.", "Device successfully created."}), Decisions());
    std::filesystem::remove_all(pattern);
}

} // namespace
