// The application object: the one cZarn of the process. It is the root module of the module tree
// (the "*" of script paths), owns every subsystem singleton, and holds the start-up, the per-frame
// step, the "reset" that rebuilds the presentation subsystems after the configuration changed, and
// the shut-down. It registers the engine's nine application commands.
//
// The game derives its application from it and overrides the five operations left empty here
// (InitApplication, ShutdownApplication, UpdateApplication, Quit, RegisterCommands) and the job
// operation DoJob. The entry point drives it (WinMain.h): it makes the application, calls
// Initialize, calls Frame whenever the message queue is empty, and calls Shutdown at the end.
// Everything here runs on the main thread.
//
// CreateSubsystems makes the renderer, which opens the game's window and its device, the interface
// layer, which from then on receives the window's input, and the console view in that layer.
#pragma once

#include "base/Array.h"
#include "base/Random.h"
#include "base/String.h"
#include "engine/core/FramePacing.h"
#include "engine/core/HeldLines.h"
#include "engine/core/JobHandler.h"
#include "engine/core/Module.h"
#include "engine/core/RunOptions.h"
#include "platform/window/SingleInstance.h"

#include <atomic>
#include <cstdint>

class cCommand;
class cConsole;
class cConsoleView;
class cEditorLink;
class cFileSystem;
class cInterface;
class cInterpreter;
class cRenderer;
class cSoundManager;
class cWindowInput;

class cZarn : public cModule, public cWorker
{
public:
    // The application commands' numbers.
    enum eCommand
    {
        CommandQuit = 101,
        CommandScreenSize = 102,
        CommandFullscreen = 103,
        CommandReset = 104,
        CommandHide = 105,
        CommandShow = 106,
        CommandSFXVolume = 107,
        CommandMusicVolume = 108,
        CommandCustomCursors = 109
    };

    // The fields' initial values; g_app = this.
    cZarn();
    // Shuts down when that has not happened yet.
    ~cZarn() override;

    // The start-up of g_mainApp; nothing when it is running already. When another instance of the
    // game runs for the same user folder, that one is asked to show its window, quitRequested is set
    // and nothing is made.
    static void Initialize();
    // One frame of g_mainApp; returns quitRequested.
    static bool Frame();
    // The shut-down; nothing unless the application is running.
    static void Shutdown(cZarn* app);
    // Make and take down the presentation subsystems: the renderer with its screen, the interface
    // layer and the console view.
    static void CreateSubsystems(cZarn* app);
    static void DestroySubsystems(cZarn* app);

    // The application commands; other numbers do nothing.
    void OnCommand(cCommand* command) override;

    // Called at the end of the start-up and of every reset.
    virtual void InitApplication() {}
    // Called by the reset after the job queue emptied, and by the shut-down after the job thread
    // stopped.
    virtual void ShutdownApplication() {}
    // The application's step of every frame, dt in seconds; not while the renderer's device is lost.
    virtual void UpdateApplication(float /*dt*/) {}
    // A close request of the window: sets quitRequested.
    virtual void Quit();
    // Registers the application commands for this module's type.
    virtual void RegisterCommands();

    static cZarn* GetApp();
    // The interface layer of g_mainApp (null while there is none).
    static cInterface* GetInterface();
    cJobHandler* GetJobHandler() const { return jobHandler; }
    cRandom* GetRandom() { return &random; }

    // Sends one block to the external editor (EditorLink.h); dropped before the start-up and after
    // the shut-down. Any thread.
    void SendToEditor(const cString& name, const char* data, int size);
    // Whether the external editor is present now.
    bool IsEditorPresent();
    // Whether the game runs inside the external editor: the editor was present when the screen
    // opened. Lines from the editor are run only then.
    bool IsInsideEditor() const;
    // One script line of the external editor, on the main thread: run now, or, behind lines already
    // kept or while a job is queued (a world load rebuilds the world on the job thread, where no
    // editor line may reach), kept and run by a later frame in the order it came, as typed console
    // lines are.
    void RunEditorLine(const char* line);

    // The application's state. The game and its screens read and set several of these directly.
    std::atomic<bool> running{false};       // the start-up has completed; cleared by the shut-down
    bool shutDown = false;                  // the shut-down has run
    std::atomic<bool> quitRequested{false}; // returned by every frame; the loop ends when it is set
    bool subsystemsCreated = false;         // CreateSubsystems ran and DestroySubsystems not since
    cRenderer* renderer = nullptr;
    cFileSystem* fileSystem = nullptr;
    cConsole* console = nullptr;
    cJobHandler* jobHandler = nullptr;
    cInterface* interface = nullptr;        // the interface layer
    // The interface layer as the receiver of the window's input (WinMain.h); set and cleared with it.
    cWindowInput* windowInput = nullptr;
    cInterpreter* interpreter = nullptr;
    cConsoleView* consoleView = nullptr;
    std::int64_t counterLast = 0;           // performance counter at the previous and at this frame
    std::int64_t counterNow = 0;
    std::uint32_t tickLast = 0;             // tick count at the previous and at this frame
    std::uint32_t tickNow = 0;
    bool useTickCount = false;              // set for good once the performance counter ran backwards
    std::int64_t counterFrequency = 0;
    cString applicationName = "Zarn";       // logged at start-up
    cSoundManager* soundManager = nullptr;
    bool windowVisible = true;              // cleared by "hide", set by "show"
    cEditorLink* editorLink = nullptr;      // the link to the external editor, from start-up to shut-down
    cRandom random;                         // the application's generator
    float sfxVolume = 1.0f;                 // the volumes kept while the sound manager is rebuilt
    float musicVolume = 0.8f;
    bool windowed = false;                  // set by "fullscreen 0"
    int width = 0;                          // the screen size asked for; 0 lets the screen choose
    int height = 0;
    // The options of this run (the program's command line), given before the start-up.
    cRunOptions runOptions;

    // The screen of this run: its window mode and size where the run's options ask for them, else
    // windowed, width and height, which are the configured ones that the configuration file keeps.
    bool RunsWindowed() const;
    int RunWidth() const;
    int RunHeight() const;
    // The player chose a screen on the options screen: from now on the configured one is used.
    void DropScreenOverride();
    bool customCursors = true;              // the system cursor is hidden over the window
    std::atomic<bool> resetPending{false};  // the next frame runs "reset" and nothing else

private:
    // "Data path: " and the data folder in use, as the start-up logs it after the user path.
    void LogDataPath();
    // Runs the configuration file of the user folder when it exists, logging as the start-up does.
    void RunConfiguration();
    // The sound manager, with the kept volumes.
    void CreateSoundManager();
    // Command 104: the reset now, or later when it cannot run now.
    void RequestReset();
    // The reset itself: the game and the presentation subsystems are taken down and built again
    // from the configuration.
    void Reset();
    bool JobsQueued() const;
    // At the start of every frame: the kept editor lines, while no job is queued.
    void RunHeldEditorLines();
    // The frame's time step in seconds from the clock readings of this frame.
    float MeasureStep();

    // Held while this instance runs, so that a second start gives way.
    platform::SingleInstance instanceGuard;
    bool configurationRunning = false;
    bool resetRunning = false;
    // Editor lines kept by RunEditorLine.
    cHeldLines heldEditorLines;
    // The run's frame limit and frame-rate line, from runOptions at the start-up.
    cFramePacer framePacer{0};
    cFrameRateLog frameRateLog;
};

// The application object, set by its constructor; script paths start at it.
extern cZarn* g_app;
// The entry point's copy of g_app, which the start-up, the frame and the window procedure use.
extern cZarn* g_mainApp;
