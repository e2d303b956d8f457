// The crash report: when the program is hit by SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT, a handler
// on a stack of its own writes the signal, a backtrace with function names and the last console
// lines to standard error and to "crash-<UTC date>-<UTC time>.txt" in the crash folder, then lets the
// signal end the process as it would have without the handler.
//
// The handler calls only what is safe in a signal handler: the folder and the lines are copied into
// fixed buffers beforehand, the file's name is worked out from the clock by arithmetic alone, the
// backtrace is written without allocating (its library is loaded at installation), and every write
// is a plain write(2).
#pragma once

namespace platform {

// The number of console lines the report keeps, and the bytes kept of each.
constexpr int CrashLineCount = 64;
constexpr int CrashLineBytes = 256;

// Installs the handlers for the calling thread's signals and process; once per process.
void InstallCrashReport();
// The folder the crash file goes into (the game's folder in the user folder); until it is set, the
// report goes to standard error only. Cut to the buffer's size.
void SetCrashFolder(const char* folder);
// Keeps one console line, as displayed, among the last CrashLineCount (cut to CrashLineBytes - 1).
// Callers serialise their calls (the console's lock).
void KeepCrashLine(const char* line);

// "crash-YYYYMMDD-HHMMSS.txt" for a time in seconds since 1970 (UTC), into a buffer of at least 32
// bytes, by arithmetic alone.
void CrashFileName(long long secondsSince1970, char* name);

}  // namespace platform
