#include "engine/core/Zarn.h"

#include "engine/core/Command.h"
#include "engine/core/Console.h"
#include "engine/core/EditorLink.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/core/WinMain.h"
#include "engine/gui/ConsoleView.h"
#include "engine/gui/Interface.h"
#include "engine/render/Renderer.h"
#include "platform/editorlink/EditorProtocol.h"
#include "platform/files/DataFolder.h"
#include "platform/files/FileIo.h"
#include "platform/files/Paths.h"
#include "platform/os/CrashReport.h"
#include "platform/os/Process.h"
#include "platform/os/Time.h"
#include "platform/window/MessagePump.h"

#include <cstdint>

cZarn* g_app = nullptr;
cZarn* g_mainApp = nullptr;

namespace
{

// The class and the title of the game's window; a second start looks for them.
const char* const WindowClass = "ZarnEngine";
const char* const WindowTitle = "Moltara";
const char* const ConfigFile = "@TovinGames\\Moltara\\config.zsc";
const char* const ConfigScript = "@TovinGames\\Moltara\\config";
const char* const Dashes = "----------------------------------------------------- ";

void LogPlain(const cString& text)
{
    cConsole::Log(text, 0, "", "");
}

void LogZarn(const cString& text)
{
    cConsole::Log(text, 0, "Zarn", "");
}

// Every console line goes to the external editor as "consoleoutput".
void ForwardLineToEditor(const cString& displayedLine)
{
    if (g_app != nullptr)
        g_app->SendToEditor("consoleoutput", displayedLine, displayedLine.StrLen());
}

// A line completed in the console's input runs as a script line with no module.
void RunConsoleLine(const cString& line)
{
    if (g_interpreter != nullptr)
        g_interpreter->ExecuteLine(nullptr, line);
}

cString CurrentModuleName()
{
    return g_interpreter != nullptr ? g_interpreter->GetCurrentModuleName() : cString();
}

// The title under which this instance keeps others away: the window's title and a digest of the
// user folder. Two starts on the same user folder would write the same configuration and profiles,
// so the second gives way; starts on different user folders (test runs) never meet.
cString InstanceTitle()
{
    const cString folder = GetUserDataPath();
    std::uint32_t digest = 2166136261u;
    for (const char* c = folder; *c != '\0'; ++c)
        digest = (digest ^ static_cast<unsigned char>(*c)) * 16777619u;
    char text[FormatBufferSize];
    FormatBuffer(text, "%s %08X", WindowTitle, digest);
    return text;
}

// A "screensize" argument as a window side. A window needs at least 1 by 1: what is no number of at
// least 1 that an int holds (infinite, NaN, negative, below 1) counts as 0, which lets the screen
// choose.
int WindowSide(float value)
{
    if (!(value >= 1.0f) || value >= 2147483648.0f)
        return 0;
    return static_cast<int>(value);
}

// Makes "TovinGames" and "TovinGames/Moltara" in the user folder; the second path, and whether it is
// a folder now (a plain file may stand in its place).
bool MakeGameFolderIn(const cString& userData, cString* gameFolder)
{
    // The folders are named with this machine's separator, as the log shows them.
    *gameFolder = userData + "/" + "TovinGames/Moltara";
    platform::MakeFolder(userData + "/" + "TovinGames");
    platform::MakeFolder(*gameFolder);
    const platform::FileInfo info = platform::GetFileInfo(*gameFolder);
    return info.Exists() && info.isFolder;
}

} // namespace

cZarn::cZarn()
{
    g_app = this;
}

cZarn::~cZarn()
{
    Shutdown(this);
    if (g_mainApp == this)
        g_mainApp = nullptr;
    if (g_app == this)
        g_app = nullptr;
}

void cZarn::Initialize()
{
    cZarn* app = g_mainApp;
    if (app->running)
        return;
    // A file-size limit makes a write fail like a full disk does, never end the game (before the
    // configuration's run rewrites any file).
    platform::IgnoreFileSizeSignal();

    // The command line's user folder (when it names one) stands for the application-data folder from
    // the first use on.
    platform::SetUserFolder(static_cast<const char*>(app->runOptions.userFolder));

    // A second start for the same user: the running instance shows its window, and this one ends
    // through its first frame.
    if (!app->resetPending && !app->instanceGuard.Claim(WindowClass, InstanceTitle()))
    {
        app->quitRequested = true;
        return;
    }
    app->resetPending = false;

    app->editorLink = ZNEW cEditorLink(platform::EditorSocketPath().c_str());
    if (g_messagePump != nullptr)
    {
        g_messagePump->SetSingleInstance(&app->instanceGuard);
        g_messagePump->SetEditorSocket(app->editorLink->GetSocket());
    }

    app->console = ZNEW cConsole();
    app->console->Init();
    const cString& logPath = app->runOptions.logFile;
    const bool logFileOpen = logPath.GetLength() == 0 || app->console->OpenLogFile(logPath);
    g_console = app->console;
    app->console->SetLineSink(ForwardLineToEditor);

    LogPlain(cString("Zarn Engine [") + __DATE__ + " / " + __TIME__ + "]");
    LogPlain("Application: " + app->applicationName);
    LogPlain(" ");
    LogPlain(" ");
    LogPlain(Dashes);
    if (!logFileOpen)
        cConsole::Log("Cannot open the log file '" + logPath + "'. No log file is written.", 2, "Zarn", "");
    LogZarn("Initializing...");

    app->jobHandler = ZNEW cJobHandler();
    app->console->SetJobHandler(app->jobHandler);
    app->heldEditorLines.SetJobHandler(app->jobHandler);
    // Without the job thread no world could ever load: the game ends through its normal shut-down.
    if (!app->jobHandler->HasThread())
        app->quitRequested = true;

    app->interpreter = ZNEW cInterpreter();
    app->interpreter->SetRootModule(app);
    app->console->SetLineRunner(RunConsoleLine, CurrentModuleName);

    app->fileSystem = ZNEW cFileSystem();
    app->fileSystem->Initialize();

    // A game folder that cannot be made in the user folder makes that folder unusable: the game keeps
    // its files in the fallback instead.
    cString gameFolder;
    if (!MakeGameFolderIn(GetUserDataPath(), &gameFolder))
    {
        app->Log("Cannot make the folder '" + gameFolder + "'.", 4);
        app->fileSystem->UseFallbackUserFolder();
        if (!MakeGameFolderIn(GetUserDataPath(), &gameFolder))
            app->Log("Cannot make the folder '" + gameFolder + "'.", 4);
    }
    app->Log("User path: " + gameFolder, 0);
    platform::SetCrashFolder(gameFolder);
    app->LogDataPath();

    app->interpreter->LoadLanguage();
    app->RegisterCommands();
    app->RunConfiguration();

    CreateSubsystems(app);
    app->CreateSoundManager();
    LogZarn("Initialization completed.");
    LogPlain(" ");

    LogZarn("Initializing application...");
    app->InitApplication();
    LogZarn("Application initialized.");
    LogPlain(Dashes);
    LogPlain(" ");

    app->SendToEditor("start", nullptr, 0);
    app->running = true;

    app->framePacer = cFramePacer(app->runOptions.fpsLimit);
    app->counterLast = platform::GetPerformanceCounter();
    app->counterFrequency = platform::GetPerformanceFrequency();
    app->tickLast = app->tickNow = platform::GetTickCount();
    app->counterNow = app->counterLast;

    app->AttachChild(app->fileSystem);
    app->AttachChild(app->interpreter);
}

void cZarn::LogDataPath()
{
    const std::string& home = platform::GetDataHome();
    const cString folder = home.empty() ? cString("Data") : cString(home.c_str()) + "/Data";
    Log("Data path: " + folder + (platform::IsInReadOnlyDataHome(home) ? " (installed, never written)" : ""), 0);
}

void cZarn::RunConfiguration()
{
    cFS_File* file = fileSystem->Open(ConfigFile);
    if (file->Exists())
    {
        LogZarn("Config file found. Loading...");
        configurationRunning = true;
        interpreter->RunFile(ConfigScript, nullptr);
        configurationRunning = false;
    }
    fileSystem->CloseFile(file);
    LogZarn("Config loaded.");
}

void cZarn::CreateSoundManager()
{
    soundManager = ZNEW cSoundManager();
    soundManager->SetMusicVolume(musicVolume);
    soundManager->SetSFXVolume(sfxVolume);
}

void cZarn::CreateSubsystems(cZarn* app)
{
    if (app->subsystemsCreated)
        DestroySubsystems(app);

    // The renderer opens the screen, which finds out whether the game runs inside the external editor.
    // The title is this literal, not the application's name.
    app->renderer = ZNEW cRenderer();
    app->renderer->Init();
    app->renderer->InitDevice("Moltara", app->RunWidth(), app->RunHeight(), app->RunsWindowed());

    // Then the interface layer, whose mouse positions are scaled by the screen's size, and which
    // from now on receives the window's input. The console view, attached to the console, becomes a
    // top-level item of the layer here.
    app->interface = ZNEW cInterface();
    app->interface->Init();
    app->interface->SetMouseMax(app->renderer->GetScreenWidth(), app->renderer->GetScreenHeight());
    app->windowInput = app->interface;
    app->consoleView = ZNEW cConsoleView();
    app->consoleView->LoadResources();
    app->consoleView->SetConsole(app->console);
    app->interface->AddItem(app->consoleView);
    app->interface->SortItems();

    app->AttachChild(app->renderer);
    app->AttachChild(app->interface);

    app->subsystemsCreated = true;
}

void cZarn::DestroySubsystems(cZarn* app)
{
    if (!app->subsystemsCreated)
        return;
    // The console view is taken down here, before the interface layer.
    app->interface->RemoveItem(app->consoleView);
    delete app->consoleView;
    app->consoleView = nullptr;
    app->windowInput = nullptr;
    app->interface->Release();
    app->RemoveChild(app->interface);
    delete app->interface;
    app->interface = nullptr;

    app->renderer->Release();
    app->renderer->Shutdown();
    app->RemoveChild(app->renderer);
    delete app->renderer;
    app->renderer = nullptr;
    app->subsystemsCreated = false;
}

bool cZarn::Frame()
{
    cZarn* app = g_mainApp;
    app->counterNow = platform::GetPerformanceCounter();
    app->tickNow = platform::GetTickCount();
    float dt = app->MeasureStep();
    // While the window is minimised or another window has the focus (the editor's, when the game runs
    // inside it), the world stands still.
    if (g_messagePump == nullptr || g_messagePump->IsMinimised() || !g_messagePump->IsForeground())
        dt = 0.0f;

    // The reset waits for an empty job queue; a queued world load needs frames to finish, so until
    // the queue is empty the reset stays pending and the frame runs as usual.
    if (app->resetPending && !app->JobsQueued())
    {
        Execute(app, "reset");
        app->resetPending = false;
        return false;
    }

    if (app->running)
    {
        app->editorLink->ReportProblems();
        app->console->RunPendingInput();
        app->RunHeldEditorLines();
        // While the renderer's device is lost the game does not advance.
        const bool deviceReady = app->renderer->IsDeviceReady();
        if (deviceReady)
            app->UpdateApplication(dt);
        // The renderer's frame runs also while its device is lost (it restores the device). Then the
        // job thread gets time while jobs are queued.
        app->renderer->RenderFrame(dt);
        if (deviceReady)
            app->jobHandler->Wait();
        app->soundManager->Update(dt);

        char line[FormatBufferSize];
        if (app->runOptions.showFps && app->frameRateLog.CountFrame(platform::GetPerformanceCounter(), line))
            LogPlain(line);
        app->framePacer.Wait();
    }

    app->tickLast = app->tickNow;
    app->counterLast = app->counterNow;
    return app->quitRequested;
}

float cZarn::MeasureStep()
{
    // Before the start-up has read the clocks (a second instance's only frame) there is no step.
    if (counterFrequency <= 0)
        return 0.0f;
    float dt;
    if (useTickCount)
        dt = static_cast<float>(platform::TickDifference(tickNow, tickLast)) / 1000.0f;
    else
        dt = static_cast<float>(static_cast<double>(counterNow - counterLast) / static_cast<double>(counterFrequency));
    if (dt < 0.0f)
    {
        dt = 0.0f;
        useTickCount = true;
    }
    return dt;
}

bool cZarn::JobsQueued() const
{
    return jobHandler != nullptr && jobHandler->GetJobCount() > 0;
}

void cZarn::RunEditorLine(const char* line)
{
    if (heldEditorLines.MustHold())
    {
        heldEditorLines.Hold(line);
        return;
    }
    if (interpreter != nullptr)
        interpreter->ExecuteLine(nullptr, line);
}

void cZarn::RunHeldEditorLines()
{
    cString line;
    while (heldEditorLines.TakeReady(line))
    {
        if (interpreter != nullptr)
            interpreter->ExecuteLine(nullptr, line);
    }
}

void cZarn::Shutdown(cZarn* app)
{
    if (!app->running)
        return;

    app->RemoveChild(app->fileSystem);
    app->RemoveChild(app->interpreter);

    app->console->SetJobHandler(nullptr);
    delete app->jobHandler;
    app->jobHandler = nullptr;

    app->ShutdownApplication();

    delete app->soundManager;
    app->soundManager = nullptr;

    DestroySubsystems(app);

    app->console->SetLineRunner(nullptr, nullptr);
    delete app->interpreter;
    app->interpreter = nullptr;

    // Files still open are written while their lines can still be logged.
    app->fileSystem->Shutdown();
    delete app->console;
    app->console = nullptr;

    delete app->fileSystem;
    app->fileSystem = nullptr;

    if (g_messagePump != nullptr)
    {
        g_messagePump->SetEditorSocket(nullptr);
        g_messagePump->SetSingleInstance(nullptr);
    }
    delete app->editorLink;
    app->editorLink = nullptr;
    app->heldEditorLines.Clear();

    app->shutDown = true;
    app->running = false;
}

bool cZarn::RunsWindowed() const
{
    if (runOptions.screenMode == rs_configured)
        return windowed;
    return runOptions.screenMode == rs_window;
}

int cZarn::RunWidth() const
{
    return runOptions.HasScreenSize() ? runOptions.width : width;
}

int cZarn::RunHeight() const
{
    return runOptions.HasScreenSize() ? runOptions.height : height;
}

void cZarn::DropScreenOverride()
{
    runOptions.screenMode = rs_configured;
    runOptions.width = 0;
    runOptions.height = 0;
}

void cZarn::Quit()
{
    quitRequested = true;
}

void cZarn::RegisterCommands()
{
    interpreter->AddCommand(this, CommandQuit, "quit");
    interpreter->AddCommand(this, CommandScreenSize, "screensize 1024 768");
    interpreter->AddCommand(this, CommandFullscreen, "fullscreen 1");
    interpreter->AddCommand(this, CommandCustomCursors, "customcursors 1");
    interpreter->AddCommand(this, CommandReset, "reset");
    interpreter->AddCommand(this, CommandHide, "hide");
    interpreter->AddCommand(this, CommandShow, "show");
    interpreter->AddCommand(this, CommandSFXVolume, "SFXVolume 1");
    interpreter->AddCommand(this, CommandMusicVolume, "MusicVolume 1");
}

void cZarn::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandQuit:
        quitRequested = true;
        break;
    case CommandScreenSize:
        width = WindowSide(command->GetArg(0)->GetFloat());
        height = WindowSide(command->GetArg(1)->GetFloat());
        if (renderer != nullptr && width > 0 && height > 0)
            renderer->ResizeWindow(width, height);
        break;
    case CommandFullscreen:
        windowed = command->GetArg(0)->GetFloat() == 0.0f;
        break;
    case CommandCustomCursors:
        customCursors = command->GetArg(0)->GetFloat() != 0.0f;
        break;
    case CommandReset:
        RequestReset();
        break;
    case CommandHide:
        if (g_messagePump != nullptr)
            g_messagePump->HideWindow();
        windowVisible = false;
        break;
    case CommandShow:
        if (g_messagePump != nullptr)
            g_messagePump->ShowWindow();
        windowVisible = true;
        break;
    case CommandSFXVolume:
        sfxVolume = command->GetArg(0)->GetFloat();
        if (soundManager != nullptr)
            soundManager->SetSFXVolume(sfxVolume);
        break;
    case CommandMusicVolume:
        musicVolume = command->GetArg(0)->GetFloat();
        if (soundManager != nullptr)
            soundManager->SetMusicVolume(musicVolume);
        break;
    default:
        break;
    }
}

void cZarn::RequestReset()
{
    // The configuration runs at start-up and inside every reset: a "reset" in it would start the
    // reset over and over.
    if (configurationRunning)
    {
        Log("Cannot reset the application. The configuration is running. Line ignored.", 2);
        return;
    }
    // Before the start-up has completed, while a reset runs, on the job thread (whose own job would
    // never leave the queue) or while jobs are queued (a world load waits for frames), the reset is
    // left to the next frame that can run it.
    if (!running || resetRunning || jobHandler->IsJobThread() || JobsQueued())
    {
        resetPending = true;
        return;
    }
    Reset();
}

void cZarn::Reset()
{
    resetRunning = true;
    interpreter->WaitForJobs(jobHandler);
    ShutdownApplication();

    sfxVolume = soundManager->GetSFXVolume();
    musicVolume = soundManager->GetMusicVolume();
    delete soundManager;
    soundManager = nullptr;

    DestroySubsystems(this);
    // Full screen is reached by way of a window: the subsystems are built once windowed and taken
    // down again before the full-screen ones are built.
    if (!RunsWindowed())
    {
        const cRunOptions kept = runOptions;
        runOptions.screenMode = rs_window;
        CreateSubsystems(this);
        DestroySubsystems(this);
        runOptions = kept;
    }

    RunConfiguration();
    CreateSubsystems(this);
    CreateSoundManager();
    InitApplication();
    resetRunning = false;
}

cZarn* cZarn::GetApp()
{
    return g_app;
}

cInterface* cZarn::GetInterface()
{
    return g_mainApp != nullptr ? g_mainApp->interface : nullptr;
}

void cZarn::SendToEditor(const cString& name, const char* data, int size)
{
    if (editorLink != nullptr)
        editorLink->Send(name, data, size);
}

bool cZarn::IsEditorPresent()
{
    return editorLink != nullptr && editorLink->IsPresent();
}

bool cZarn::IsInsideEditor() const
{
    return editorLink != nullptr && editorLink->IsInsideEditor();
}
