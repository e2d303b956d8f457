/*
 * Turns argv into a cCommandLine record by way of a table that pairs each option with the function
 * storing its value. ParseCommandLine builds getopt_long's option list and letters from that
 * table, maps the values it returns back to rows, and lets the row's function write into the
 * record. Parsing ends early at a help or version request, or at a fault, for which Fault builds a
 * new record holding the message. CommandLineUsage walks the same table, so the order of the rows
 * is the order of the help. getopt_long keeps its state in globals, so two parses must not
 * overlap.
 */
#include "moltara/CommandLine.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#ifndef ZARN_VERSION
#error "ZARN_VERSION (the project's version) is given by the build"
#endif

namespace
{

// Both limits are also spelled out in the `expected` texts of Options, which have to change along
// with them.
const int LargestScreenSide = 16384;
const int LargestFpsLimit = 1000;

// A decimal number of digits only, at most `largest`; false for anything else (a sign, blanks, an
// empty text, a number too large).
bool ReadCount(const char* text, const char* end, int largest, int* value)
{
    if (text == end)
        return false;
    long result = 0;
    for (const char* c = text; c != end; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;
        result = result * 10 + (*c - '0');
        // Testing after each digit keeps `result` small, so a long run of digits cannot overflow
        // it: "16385" against 16384 passes at 1638 and fails at the last digit.
        if (result > largest)
            return false;
    }
    *value = static_cast<int>(result);
    return true;
}

// stat follows symbolic links, so a link to a folder counts as a folder; a path that cannot be
// examined gives false.
bool IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The functions that store one option: false when the value is malformed.
using StoreOption = bool (*)(cCommandLine& line, const char* value);

bool StoreHelp(cCommandLine& line, const char*)
{
    line.action = cCommandLine::cl_help;
    return true;
}

bool StoreVersion(cCommandLine& line, const char*)
{
    line.action = cCommandLine::cl_version;
    return true;
}

// An empty name is refused because an empty dataFolder stands for "not given" once parsing is
// over. The value is stored before the test, but on false the caller returns a new record without
// it.
bool StoreData(cCommandLine& line, const char* value)
{
    line.options.dataFolder = value;
    return value[0] != '\0';
}

// Only an empty name is refused; unlike the data folder, this one is not looked up on disk during
// parsing.
bool StoreUser(cCommandLine& line, const char* value)
{
    line.options.userFolder = value;
    return value[0] != '\0';
}

// Shares screenMode with StoreFullscreen, so the later of the two options on the line wins.
bool StoreWindow(cCommandLine& line, const char*)
{
    line.options.screenMode = rs_window;
    return true;
}

bool StoreFullscreen(cCommandLine& line, const char*)
{
    line.options.screenMode = rs_fullscreen;
    return true;
}

bool StoreSize(cCommandLine& line, const char* value)
{
    const char* times = std::strpbrk(value, "xX");
    if (times == nullptr)
        return false;
    int width = 0;
    int height = 0;
    // For "1024x768" the first call reads the four digits before the 'x' and the second the three
    // after it. A second 'x' fails as a non-digit, and the test against 1 is needed because
    // ReadCount accepts 0. Reading into locals leaves both sizes alone when either half is bad.
    if (!ReadCount(value, times, LargestScreenSide, &width) ||
        !ReadCount(times + 1, times + std::strlen(times), LargestScreenSide, &height) || width < 1 || height < 1)
        return false;
    line.options.width = width;
    line.options.height = height;
    return true;
}

bool StoreFpsLimit(cCommandLine& line, const char* value)
{
    // ReadCount writes only on success, so a malformed value leaves fpsLimit as it was; 0 is
    // accepted.
    return ReadCount(value, value + std::strlen(value), LargestFpsLimit, &line.options.fpsLimit);
}

bool StoreVsync(cCommandLine& line, const char* value)
{
    if (std::strcmp(value, "on") != 0 && std::strcmp(value, "off") != 0)
        return false;
    line.options.vsync = std::strcmp(value, "on") == 0;
    return true;
}

bool StoreShowFps(cCommandLine& line, const char*)
{
    line.options.showFps = true;
    return true;
}

bool StoreSkipIntro(cCommandLine& line, const char*)
{
    line.options.skipIntro = true;
    return true;
}

bool StoreLog(cCommandLine& line, const char* value)
{
    line.options.logFile = value;
    return value[0] != '\0';
}

// A row without a valueName has no `expected` text either, so its store function must return true:
// the message for a malformed value reads both `expected` and optarg, which are null for such an
// option.
struct cOptionRow
{
    const char* name;      // the long name, without "--"
    char letter;           // the short form, 0 for none
    const char* valueName; // the name of the value in the usage; null for an option without one
    const char* expected;  // what a value must look like, for the message of a malformed one
    const char* help;
    StoreOption store;
};

// A row's index plus FirstRowValue is the number getopt_long returns for it, so rows can be
// reordered freely, but the order shows in the usage.
const cOptionRow Options[] = {
    {"help", 'h', nullptr, nullptr, "show this help and exit", StoreHelp},
    {"version", 0, nullptr, nullptr, "show the version and exit", StoreVersion},
    {"data", 0, "DIR", "a folder", "the folder that holds the game's Data folder", StoreData},
    {"user", 0, "DIR", "a folder", "the folder for configuration, profiles and saved missions", StoreUser},
    {"window", 0, nullptr, nullptr, "run in a window (this run only)", StoreWindow},
    {"fullscreen", 0, nullptr, nullptr, "run full screen (this run only)", StoreFullscreen},
    {"size", 0, "WxH", "WIDTHxHEIGHT, both from 1 to 16384", "the screen size, as 1024x768 (this run only)",
     StoreSize},
    {"fps-limit", 0, "N", "a whole number from 0 to 1000", "draw at most N frames a second (0: no limit)",
     StoreFpsLimit},
    {"vsync", 0, "on|off", "on or off", "wait for the display's vertical blank (default off)", StoreVsync},
    {"show-fps", 0, nullptr, nullptr, "log the frames per second once a second", StoreShowFps},
    {"skip-intro", 0, nullptr, nullptr, "open at the main menu, without the logos and the notice", StoreSkipIntro},
    {"log", 0, "FILE", "a file name", "append every console line to FILE", StoreLog},
};
const int OptionCount = static_cast<int>(sizeof(Options) / sizeof(Options[0]));
// getopt_long's value for a long option: its row, above every letter.
const int FirstRowValue = 256;

cString LongName(const cOptionRow& row)
{
    return cString("--") + row.name;
}

const cOptionRow* RowOfValue(int value)
{
    if (value >= FirstRowValue && value < FirstRowValue + OptionCount)
        return &Options[value - FirstRowValue];
    for (const cOptionRow& row : Options)
    {
        // The test for 0 matters: getopt_long leaves optopt at 0 for an unknown long option, which
        // would otherwise match the first row without a letter.
        if (row.letter != 0 && row.letter == value)
            return &row;
    }
    return nullptr;
}

// Starts from a fresh record, so options stored before the fault are not carried along.
cCommandLine Fault(const cString& text)
{
    cCommandLine line;
    line.action = cCommandLine::cl_error;
    line.error = text;
    return line;
}

// The line for what getopt_long refused; `word` is the argument it was reading.
cCommandLine RefusedOption(int value, const char* word)
{
    const cOptionRow* row = RowOfValue(value);
    // optopt names a known row here when a value was attached to an option that takes none, as in
    // "--window=1".
    if (row != nullptr && row->valueName == nullptr)
        return Fault("option '" + LongName(*row) + "' takes no value");
    // An unknown short option is named by its letter, not by `word`: inside a group such as "-xh"
    // getopt_long has not yet moved past the argument, so `word` would be the one before it.
    if (value > 0 && value < FirstRowValue && row == nullptr)
    {
        const char letter = static_cast<char>(value);
        return Fault(cString("unknown option '-") + cString(&letter, 1) + "'");
    }
    return Fault(cString("unknown option '") + word + "'");
}

} // namespace

cCommandLine ParseCommandLine(int argc, char* const* argv)
{
    std::vector<option> longOptions;
    cString letters = "+:"; // stop at the first plain argument; ':' marks a missing value
    for (int i = 0; i < OptionCount; ++i)
    {
        const cOptionRow& row = Options[i];
        // With a null flag pointer, getopt_long returns the last member, here 256 for the first
        // row, 257 for the second and so on.
        longOptions.push_back({row.name, row.valueName != nullptr ? required_argument : no_argument, nullptr,
                               FirstRowValue + i});
        if (row.letter != 0)
        {
            letters += row.letter;
            if (row.valueName != nullptr)
                letters += ':';
        }
    }
    // getopt_long finds the end of the list by this all-zero entry.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long keeps its place in globals: 0 starts it afresh, and it reports nothing itself.
    optind = 0;
    opterr = 0;
    cCommandLine line;
    for (;;)
    {
        const int value = getopt_long(argc, argv, letters, longOptions.data(), nullptr);
        if (value == -1)
            break;
        const char* word = argv[optind - 1];
        if (value == '?')
            return RefusedOption(optopt, word);
        // For a missing value the return is ':' itself, and the option concerned is in optopt.
        const cOptionRow* row = RowOfValue(value == ':' ? optopt : value);
        if (row == nullptr)
            return Fault(cString("unknown option '") + word + "'");
        if (value == ':')
            return Fault("option '" + LongName(*row) + "' needs a value (" + row->valueName + ")");
        if (!row->store(line, optarg))
            return Fault("invalid value '" + cString(optarg) + "' for '" + LongName(*row) + "': " + row->expected +
                         " expected");
        // Stops at --help or --version, so a faulty option after it goes unreported, while one
        // before it has already returned a fault.
        if (line.action != cCommandLine::cl_run)
            return line;
    }
    // The '+' in `letters` leaves optind at the first plain argument, so options behind it are not
    // read either.
    if (optind < argc)
        return Fault(cString("unexpected argument '") + argv[optind] + "'");
    // Checked after the loop, so --help still works after a bad --data, and of several --data
    // options only the last counts.
    if (line.options.dataFolder.GetLength() > 0 && !IsFolder(line.options.dataFolder))
        return Fault("the data folder '" + line.options.dataFolder + "' does not exist");
    return line;
}

cString CommandLineUsage()
{
    cString text = "Usage: moltara [OPTION]...\n"
                   "Starts Moltara, a real-time strategy game of bugs, hives and nectar.\n\n";
    for (const cOptionRow& row : Options)
    {
        char entry[FormatBufferSize];
        // Four blanks take the place of "-h, " so that the long names line up; the names are then
        // padded to 24 columns.
        cString names = row.letter != 0 ? cString("-") + cString(&row.letter, 1) + ", " : cString("    ");
        names += LongName(row);
        if (row.valueName != nullptr)
            names = names + " " + row.valueName;
        FormatBuffer(entry, "  %-24s %s\n", static_cast<const char*>(names), row.help);
        text += entry;
    }
    text += "\nExit status: 0 when the game ended normally, 1 when its data cannot be found,\n"
            "2 when the command line cannot be read.\n";
    return text;
}

// __DATE__ is the day this source was compiled, so a build that does not recompile it keeps the
// earlier date.
cString VersionLine()
{
    return cString("moltara ") + ZARN_VERSION + " (built " + __DATE__ + ")";
}
