/*
 * Writes a report from inside a signal handler, out of state prepared while the program still ran
 * normally. InstallCrashReport sets up the separate stack and registers OnCrash, while
 * SetCrashFolder and KeepCrashLine fill static buffers that the handler only reads. The kept lines
 * form a ring: nextLine is the slot to be written next, and keptCount stops growing at
 * CrashLineCount.
 */
#include "platform/os/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace platform {

namespace {

constexpr int FolderBytes = 4096;
constexpr int FramesKept = 64;
// The handler's own stack: a stack overflow leaves none to run on.
constexpr std::size_t HandlerStackBytes = 64 * 1024;

char crashFolder[FolderBytes];
char keptLines[CrashLineCount][CrashLineBytes];
// The slot the next line goes into; lines written so far (at most CrashLineCount count).
volatile int nextLine = 0;
volatile int keptCount = 0;
alignas(16) char handlerStack[HandlerStackBytes];

const int CaughtSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void WriteText(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        // A partial write goes on with the rest; an error or a write of nothing gives this text
        // up, so the handler cannot loop here forever.
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Fills from the last digit backwards, with leading zeros and no terminator: 7 in 2 digits gives
// 07. Digits beyond the width are dropped, so 123 gives 23.
void PutNumber(char* out, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// The whole report into one file descriptor.
void WriteReport(int fd, int signal, void* const* frames, int frameCount)
{
    char number[4] = {0, 0, 0, 0};
    PutNumber(number, signal, 2);
    WriteText(fd, "Moltara crashed: ");
    WriteText(fd, SignalName(signal));
    WriteText(fd, " (signal ");
    WriteText(fd, number);
    WriteText(fd, ")\n\nBacktrace:\n");
    backtrace_symbols_fd(frames, frameCount, fd);
    WriteText(fd, "\nThe last console lines:\n");
    const int count = keptCount;
    // Until the ring is full the oldest line is in slot 0; after that it is in nextLine, the slot
    // due to be overwritten. With 64 lines kept and nextLine at 5, the order is 5 to 63, then 0 to
    // 4.
    const int first = count < CrashLineCount ? 0 : nextLine;
    for (int i = 0; i < count; ++i) {
        WriteText(fd, keptLines[(first + i) % CrashLineCount]);
        WriteText(fd, "\n");
    }
}

int OpenCrashFile()
{
    if (crashFolder[0] == '\0')
        return -1;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char name[32];
    CrashFileName(static_cast<long long>(now.tv_sec), name);
    // The 40 extra bytes hold the slash and the 26 bytes of the name with its terminator, after a
    // folder of at most 4095 characters.
    char path[FolderBytes + 40];
    std::size_t length = std::strlen(crashFolder);
    std::memcpy(path, crashFolder, length);
    path[length++] = '/';
    std::memcpy(path + length, name, std::strlen(name) + 1);
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void OnCrash(int signal)
{
    void* frames[FramesKept];
    const int frameCount = backtrace(frames, FramesKept);
    // Standard error comes first, so this copy is attempted whether or not the file can be opened.
    WriteReport(STDERR_FILENO, signal, frames, frameCount);
    const int file = OpenCrashFile();
    if (file >= 0) {
        WriteReport(file, signal, frames, frameCount);
        fsync(file);
        close(file);
    }
    // The default action is back (SA_RESETHAND): the signal ends the process as without the report.
    raise(signal);
}

}  // namespace

void CrashFileName(long long secondsSince1970, char* name)
{
    // Days to a civil date (proleptic Gregorian), after H. Hinnant's days_from_civil inverse.
    long long days = secondsSince1970 / 86400;
    long long secondsOfDay = secondsSince1970 % 86400;
    // Division rounds towards zero, so a time before 1970 borrows a day: -1 becomes day -1, second
    // 86399.
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        --days;
    }
    // Day 0 moves from 1970-01-01 to 0000-03-01. Years then begin in March, which puts the leap
    // day at the end of a year.
    days += 719468;
    // An era is 400 years, or 146097 days; the subtraction makes negative day counts round down
    // instead of towards zero.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0. For dayOfYear 306 this gives 1532 / 153 = 10, so the day is
    // 306 - 1532 / 5 + 1 = 1 and the month 10 - 9 = 1: the first of January, for which the year
    // goes up by one.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));

    // The pattern supplies the separators, the ending and, as its 26th byte, the terminator; the
    // numbers then overwrite its letters in place.
    std::memcpy(name, "crash-YYYYMMDD-HHMMSS.txt", 26);
    PutNumber(name + 6, year, 4);
    PutNumber(name + 10, month, 2);
    PutNumber(name + 12, day, 2);
    PutNumber(name + 15, static_cast<int>(secondsOfDay / 3600), 2);
    PutNumber(name + 17, static_cast<int>(secondsOfDay / 60 % 60), 2);
    PutNumber(name + 19, static_cast<int>(secondsOfDay % 60), 2);
}

void InstallCrashReport()
{
    // The first backtrace loads the unwinder; the handler must not be the one to load it.
    void* frames[4];
    backtrace(frames, 4);

    stack_t stack;
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof(handlerStack);
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER: the signal raised again at the end of the handler is delivered at once.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    for (int signal : CaughtSignals)
        sigaction(signal, &action, nullptr);
}

void SetCrashFolder(const char* folder)
{
    // strncpy adds no terminator when the text fills the space it is given, so the last byte is
    // set separately.
    std::strncpy(crashFolder, folder, FolderBytes - 1);
    crashFolder[FolderBytes - 1] = '\0';
}

void KeepCrashLine(const char* line)
{
    char* slot = keptLines[nextLine];
    std::strncpy(slot, line, CrashLineBytes - 1);
    slot[CrashLineBytes - 1] = '\0';
    // Once all slots are used, each new line replaces the oldest: with 64 slots, the 65th line
    // goes into slot 0.
    nextLine = (nextLine + 1) % CrashLineCount;
    if (keptCount < CrashLineCount)
        keptCount = keptCount + 1;
}

}  // namespace platform
