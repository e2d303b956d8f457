// The command line of the program "moltara", read in the GNU style (getopt_long) before anything of
// the game starts. Reading it only fills a record: it prints nothing, opens nothing and starts
// nothing, so the entry point decides what to print and the tests can read any line.
//
// Each option is one row of the table in CommandLine.cpp (its long name, an optional letter, the
// name of its value, its help text and the function that stores it); a new option is a new row and,
// when it carries a value the engine needs, a new field of cRunOptions.
#pragma once

#include "base/String.h"
#include "engine/core/RunOptions.h"

struct cCommandLine
{
    enum eAction
    {
        cl_run,     // start the game with options
        cl_help,    // print the usage on standard output and end with ExitOk
        cl_version, // print the version line on standard output and end with ExitOk
        cl_error    // print "moltara: " + error and the usage on standard error, end with ExitUsage
    };
    eAction action = cl_run;
    cRunOptions options;
    cString error; // one line naming the option or value at fault, without the program's name
};

// The program's exit statuses besides the game's own.
enum eExitStatus
{
    ExitOk = 0,
    ExitNoData = 1, // no place holds the game's data
    ExitUsage = 2   // the command line could not be read
};

// Reads argv[1] to argv[argc - 1]. The first of --help, --version or a fault decides the action;
// what follows it is not read. argv is not changed.
cCommandLine ParseCommandLine(int argc, char* const* argv);

// The usage text: a line naming the program's form, one line per option, ending in a line break.
cString CommandLineUsage();
// "moltara " + the project's version + " (built " + the build date + ")".
cString VersionLine();
