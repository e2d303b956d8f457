/*
 * Formats log messages, keeps the newest in a ring and runs lines typed by the user. Log forwards
 * to Print on g_console, which stores the record, composes the displayed line and writes the log
 * file under one lock, then passes the line on after releasing it. The ring has no records until
 * Init or SetSize gives it some; until then Print still composes and forwards lines. Typed
 * characters gather in the input line until a carriage return either runs it at once or holds it
 * for RunPendingInput.
 */
#include "engine/core/Console.h"

#include "engine/core/JobHandler.h"
#include "platform/files/FileIo.h"
#include "platform/os/CrashReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

cConsole* g_console = nullptr;
cConsole* g_consoleInstance = nullptr;

namespace {

// Kept per thread and never reset, so it needs no lock and only the difference between two
// readings is meaningful.
thread_local int threadWarnings = 0;

bool IsEmpty(const cString& text)
{
    return static_cast<const char*>(text)[0] == '\0';
}

// source + "[" + sourceType + "]" + ": " + prefix + text, each decoration only where its part is given.
cString ComposeDisplayedLine(int level, const cString& text, const cString& source, const cString& sourceType)
{
    cString line;
    if (!IsEmpty(source))
        line += source;
    if (!IsEmpty(sourceType))
    {
        line += "[";
        line += sourceType;
        line += "]";
    }
    // One colon serves either part: level 4, text "x", source "A" and type "B" give "A[B]: Error:
    // x".
    if (!IsEmpty(source) || !IsEmpty(sourceType))
        line += ": ";
    if (level == 4)
        line += "Error: ";
    else if (level == 2 || level == 3)
        line += "Warning: ";
    line += text;
    return line;
}

} // namespace

cConsole::cConsole()
{
    g_consoleInstance = this;
}

cConsole::~cConsole()
{
    // With size 0 no line is kept, so the resize deletes each record.
    SetSize(0);
    initialized = false;
    if (logFile != nullptr)
        std::fclose(logFile);
    pendingInput.Clear();
    spare.Clear();
    if (g_console == this)
        g_console = nullptr;
    if (g_consoleInstance == this)
        g_consoleInstance = nullptr;
}

void cConsole::Log(const cString& text, int level, const cString& source, const cString& sourceType)
{
    if (g_console != nullptr)
        g_console->Print(level, text, source, sourceType);
}

int cConsole::GetThreadWarningCount()
{
    return threadWarnings;
}

void cConsole::Print(int level, const cString& text, const cString& source, const cString& sourceType)
{
    if (level >= 2)
        ++threadWarnings;
    cString displayed;
    {
        platform::ScopedLock<platform::Lock> guard(lock);
        if (lines.GetCount() > 0)
        {
            cLogLine* record = lines[writeIndex];
            record->text = text;
            record->source = source;
            record->sourceType = sourceType;
            record->level = level;
            // The write index names the slot to overwrite next, which in a full ring holds the
            // oldest line.
            writeIndex = (writeIndex + 1) % lines.GetCount();
        }
        displayed = ComposeDisplayedLine(level, text, source, sourceType);
        // A crash report shows the last lines; a log file keeps them all, each on disk at once.
        platform::KeepCrashLine(displayed);
        if (logFile != nullptr)
        {
            std::fprintf(logFile, "%s\n", static_cast<const char*>(displayed));
            std::fflush(logFile);
        }
    }
    // Outside the lock: the sink takes the editor link's own lock, and the two are never nested.
    if (mirrorToStderr)
        std::fprintf(stderr, "%s\n", static_cast<const char*>(displayed));
    if (lineSink != nullptr)
        lineSink(displayed);
}

bool cConsole::OpenLogFile(const char* path)
{
    // Opened before the lock is taken, so logging threads don't wait for the file system, and a
    // failed open leaves the current log file in use.
    std::FILE* file = platform::OpenFileForAppending(path);
    if (file == nullptr)
        return false;
    platform::ScopedLock<platform::Lock> guard(lock);
    if (logFile != nullptr)
        std::fclose(logFile);
    logFile = file;
    return true;
}

void cConsole::Init()
{
    if (initialized)
        return;
    SetSize(RingSize);
    Clear();
    const char* mirror = std::getenv("ZARN_LOG_STDERR");
    mirrorToStderr = mirror != nullptr && std::strcmp(mirror, "1") == 0;
    initialized = true;
}

// Takes no lock itself: SetSize and CopyLine call it while holding theirs. The newest line sits
// just before the write index, so with 1024 records and writeIndex 0, n = 1 gives -1, which wraps
// to slot 1023.
cConsole::cLogLine* cConsole::GetLine(int n)
{
    const int count = lines.GetCount();
    if (count == 0 || n < 1 || n > count)
        return nullptr;
    int index = writeIndex - n;
    if (index < 0)
        index += count;
    return lines[index];
}

void cConsole::SetSize(int n)
{
    if (n < 0)
        n = 0;
    platform::ScopedLock<platform::Lock> guard(lock);
    const int oldCount = lines.GetCount();
    const int kept = n < oldCount ? n : oldCount;

    // spare[n - 1] is the newest line, spare[n - kept] the oldest kept one; below it new empty records.
    spare.SetSize(n);
    // Growing from 2 records to 4 puts the kept lines in slots 3 and 2 and empty records in 1 and
    // 0.
    for (int i = n - 1; i >= 0; --i)
    {
        const int age = n - i;
        spare[i] = age <= kept ? GetLine(age) : ZNEW cLogLine();
    }
    // Must come before lines is resized, because GetLine still works from the old count and write
    // index.
    for (int age = kept + 1; age <= oldCount; ++age)
        delete GetLine(age);

    lines.SetSize(n);
    for (int i = 0; i < n; ++i)
        lines[i] = spare[i];
    if (n == 0)
        lines.Clear();
    spare.Clear();
    writeIndex = 0;
}

void cConsole::Clear()
{
    platform::ScopedLock<platform::Lock> guard(lock);
    writeIndex = 0;
    for (cLogLine* record : lines)
    {
        record->text = "";
        record->source = "";
        record->sourceType = "";
        record->level = 0;
    }
}

bool cConsole::CopyLine(int n, cLogLine* out)
{
    // Held across all four copies, so Print can't rewrite the record halfway through.
    platform::ScopedLock<platform::Lock> guard(lock);
    const cLogLine* record = GetLine(n);
    if (record == nullptr)
        return false;
    out->text = record->text;
    out->source = record->source;
    out->sourceType = record->sourceType;
    out->level = record->level;
    return true;
}

void cConsole::CloseInput()
{
    input = "";
    inputActive = false;
}

void cConsole::SetLineRunner(LineRunner runner, ModuleNameSource moduleName)
{
    lineRunner = runner;
    moduleNameSource = moduleName;
}

void cConsole::OnKey(char c)
{
    if (!inputActive)
        return;
    switch (c)
    {
    case 8:
        input = input.Left(input.StrLen() - 1);
        break;
    case 27:
        input = "";
        break;
    case 13:
        // Behind lines already kept, or while a job runs that may wait for frames, the line waits for
        // RunPendingInput instead of blocking the main thread.
        if (pendingInput.MustHold())
            pendingInput.Hold(input);
        else
            RunInputLine(input);
        input = "";
        break;
    default:
        input += c;
        break;
    }
}

void cConsole::RunPendingInput()
{
    cString line;
    while (pendingInput.TakeReady(line))
        RunInputLine(line);
}

void cConsole::RunInputLine(const cString& line)
{
    const cString moduleName = moduleNameSource != nullptr ? moduleNameSource() : cString();
    // Echoed before the run so that the line's own output follows it; module "Main" and line
    // "help" show as "*Main>help".
    Log("*" + moduleName + ">" + line, 0, "", "");
    if (lineRunner != nullptr)
        lineRunner(line);
    Log(" ", 0, "", "");
}
