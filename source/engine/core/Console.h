// The engine's one log. Every message goes through cConsole::Log with a text, a level, a source name
// and a source type. The console keeps the most recent lines in a ring of records for the on-screen
// console view, hands every displayed line to a sink that the application sets (the external editor's
// "consoleoutput"), and, when ZARN_LOG_STDERR=1, mirrors it to standard error. No log file is written.
//
// The console also holds the one-line input typed by the user. A completed line is run through a
// runner the application sets (the interpreter). A line completed while the job handler has jobs
// queued is kept and run at the start of the first frame in which the queue is empty, so the main
// thread never waits for a job (a world load waits for frames of the main thread).
//
// Levels: 0 and 1 information, 2 and 3 warnings ("Warning: "), 4 errors ("Error: ").
#pragma once

#include <cstdio>

#include "base/Array.h"
#include "base/String.h"
#include "engine/core/HeldLines.h"
#include "platform/os/Lock.h"


class cConsole
{
public:
    // One record of the ring: the message as logged, without its level prefix.
    struct cLogLine
    {
        cString text;
        cString source;     // a module's name, "Zarn", or empty
        cString sourceType; // a module's type, or empty
        int level = 0;
    };

    // Receives every displayed line, after the console's lock has been released, on the thread that
    // logged it.
    using LineSink = void (*)(const cString& displayedLine);
    // Runs one typed line as a script line with no module.
    using LineRunner = void (*)(const cString& line);
    // The name of the module that typed lines run against, for their echo.
    using ModuleNameSource = cString (*)();

    static constexpr int RingSize = 1024;

    // Empty: no records until Init. Sets g_consoleInstance.
    cConsole();
    // Deletes every record and clears g_console and g_consoleInstance when they point here.
    ~cConsole();
    cConsole(const cConsole&) = delete;
    cConsole& operator=(const cConsole&) = delete;

    // The one logging entry: Print on g_console; nothing while it is null.
    static void Log(const cString& text, int level, const cString& source, const cString& sourceType);
    // Stores one line in the ring (when it has records) and hands its displayed form to the sink and
    // to standard error.
    void Print(int level, const cString& text, const cString& source, const cString& sourceType);
    // The warnings and errors (levels 2 to 4) printed so far on the calling thread: a reader compares
    // two readings to tell whether what it ran in between warned.
    static int GetThreadWarningCount();

    // The first call only: a ring of RingSize empty records; reads ZARN_LOG_STDERR.
    void Init();
    bool IsInitialized() const { return initialized; }
    // Resizes the ring to n records keeping the most recent lines: afterwards the oldest kept line is
    // in slot 0, the newest in slot n - 1, and the next line overwrites slot 0. 0 deletes every record.
    void SetSize(int n);
    // Every record emptied (texts empty, level 0); the next line goes to slot 0.
    void Clear();
    int GetSize() const { return lines.GetCount(); }
    // The n-th most recent line, 1 being the newest, for n from 1 to GetSize; null for an empty ring
    // or an n outside that range. The record may be rewritten by a thread that logs meanwhile: a reader
    // that shares the console with the job thread uses CopyLine.
    cLogLine* GetLine(int n);
    // Copies GetLine(n) under the console's lock; false (and *out untouched) when there is no such line.
    bool CopyLine(int n, cLogLine* out);

    // The input line; used by the main thread alone.
    const cString& GetInput() const { return input; }
    bool IsInputActive() const { return inputActive; }
    void OpenInput() { inputActive = true; }
    // Empties the input line and closes it.
    void CloseInput();
    // One typed character, only while the input is open: 8 removes the last character, 27 empties the
    // line (it stays open), 13 completes it, anything else is appended.
    void OnKey(char c);
    // Called by the application at the start of every frame: runs the kept lines, in the order typed,
    // while no job is queued.
    void RunPendingInput();

    // From now on every displayed line is also appended to the file at path (as the system takes
    // it), in the order the ring keeps them; false, and no file, when it cannot be opened.
    bool OpenLogFile(const char* path);

    // Set by the application; each may be null.
    void SetLineSink(LineSink sink) { lineSink = sink; }
    void SetLineRunner(LineRunner runner, ModuleNameSource moduleName);
    void SetJobHandler(const cJobHandler* handler) { pendingInput.SetJobHandler(handler); }

private:
    // Echoes "*" + module + ">" + line, runs it, and logs a single blank line.
    void RunInputLine(const cString& line);

    bool initialized = false;
    bool inputActive = false;
    bool mirrorToStderr = false;
    int writeIndex = 0;
    cArray<cLogLine*> lines;
    cArray<cLogLine*> spare;
    cString input;
    cHeldLines pendingInput;
    platform::Lock lock;

    std::FILE* logFile = nullptr; // owned
    LineSink lineSink = nullptr;
    LineRunner lineRunner = nullptr;
    ModuleNameSource moduleNameSource = nullptr;
};

// The console that cConsole::Log writes to: set by the application right after Init.
extern cConsole* g_console;
// The console most recently constructed, for the console view and the interface layer's key routing.
extern cConsole* g_consoleInstance;
