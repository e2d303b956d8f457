// The command line of the program "moltara": every option read into the run's record, the faults
// with the line that names them, and the program itself answering --help, --version and a bad line
// before anything of the game starts (no user folder, no data, no file written).
#include "moltara/CommandLine.h"

#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The words are taken by value because the parser gets writable char pointers, as main does. They
// are gone once this returns, so the checks on the record need texts that do not point into them.
cCommandLine Parse(std::vector<std::string> words)
{
    // The program's name fills argv[0], so Parse({}) stands for a start with no options and an
    // argument count of 1.
    words.insert(words.begin(), "moltara");
    std::vector<char*> argv;
    // The pointers are taken only after the insert above, which may move the strings and would
    // leave earlier pointers dangling.
    for (std::string& word : words)
        argv.push_back(&word[0]);
    // As for main, a null pointer ends the array but is not counted: Parse({"--help"}) builds
    // three entries and passes a count of 2.
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(CommandLine, EveryOptionReachesTheRunRecord)
{
    // An empty line is a valid run, and these are the defaults each option departs from.
    const cCommandLine plain = Parse({});
    EXPECT_EQ(cCommandLine::cl_run, plain.action);
    EXPECT_EQ(rs_configured, plain.options.screenMode);
    EXPECT_FALSE(plain.options.HasScreenSize());
    EXPECT_EQ(0, plain.options.fpsLimit);
    EXPECT_FALSE(plain.options.vsync);

    // A data folder that does not exist is a fault of the line, so a real one is made here; the
    // user folder below is only a name.
    cTempFolder data;
    ASSERT_TRUE(data.Make("zarn-cli-data-"));
    // Both spellings of a value are read in one line: "--data DIR" as two words and "--user=DIR"
    // as one.
    const cCommandLine line = Parse({"--data", data.Path(), "--user=/tmp/players", "--window", "--size", "1024x768",
                                     "--fps-limit", "30", "--vsync", "on", "--show-fps", "--skip-intro", "--log",
                                     "game.log"});
    // A refused line ends the test here and prints its error, as comparing the fields would then
    // only add noise.
    ASSERT_EQ(cCommandLine::cl_run, line.action) << static_cast<const char*>(line.error);
    const cRunOptions& o = line.options;
    EXPECT_STREQ(data.Path().c_str(), o.dataFolder);
    EXPECT_STREQ("/tmp/players", o.userFolder);
    EXPECT_EQ(rs_window, o.screenMode);
    EXPECT_EQ(1024, o.width);
    EXPECT_EQ(768, o.height);
    EXPECT_EQ(30, o.fpsLimit);
    EXPECT_TRUE(o.vsync);
    EXPECT_TRUE(o.showFps);
    EXPECT_TRUE(o.skipIntro);
    EXPECT_STREQ("game.log", o.logFile);

    // The later of two screen modes wins, as GNU programs let a later option win.
    EXPECT_EQ(rs_fullscreen, Parse({"--window", "--fullscreen"}).options.screenMode);
    EXPECT_FALSE(Parse({"--vsync=off"}).options.vsync);
    // Zero is a valid limit, the low end of the range from 0 to 1000, and the same value an empty
    // line gives.
    EXPECT_EQ(0, Parse({"--fps-limit", "0"}).options.fpsLimit);
    EXPECT_EQ(cCommandLine::cl_help, Parse({"-h"}).action);
    EXPECT_EQ(cCommandLine::cl_help, Parse({"--help"}).action);
    EXPECT_EQ(cCommandLine::cl_version, Parse({"--version"}).action);
    // What comes after --help is not read, faults included.
    EXPECT_EQ(cCommandLine::cl_help, Parse({"--window", "--help", "--bogus"}).action);
}

TEST(CommandLine, FaultsNameTheOptionOrValue)
{
    struct Case
    {
        std::vector<std::string> words;
        const char* error;
    };
    // A word after an option that needs a value is taken as that value even when it starts with a
    // dash, so "-800x600" is a bad size and not an unknown option. An empty word also counts as a
    // value: "--log" followed by one is an invalid value, while "--size" at the end of the line is
    // a missing one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--s"}, "unknown option '--s'"}, // --size, --show-fps and --skip-intro: ambiguous
        {{"--help=now"}, "option '--help' takes no value"},
        {{"--size"}, "option '--size' needs a value (WxH)"},
        {{"--size", "0x0"}, "invalid value '0x0' for '--size': WIDTHxHEIGHT, both from 1 to 16384 expected"},
        {{"--size", "abc"}, "invalid value 'abc' for '--size': WIDTHxHEIGHT, both from 1 to 16384 expected"},
        {{"--size", "800x"}, "invalid value '800x' for '--size': WIDTHxHEIGHT, both from 1 to 16384 expected"},
        {{"--size", "-800x600"}, "invalid value '-800x600' for '--size': WIDTHxHEIGHT, both from 1 to 16384 expected"},
        {{"--size", "99999x600"},
         "invalid value '99999x600' for '--size': WIDTHxHEIGHT, both from 1 to 16384 expected"},
        {{"--fps-limit", "-1"}, "invalid value '-1' for '--fps-limit': a whole number from 0 to 1000 expected"},
        {{"--fps-limit", "30fps"}, "invalid value '30fps' for '--fps-limit': a whole number from 0 to 1000 expected"},
        {{"--fps-limit", ""}, "invalid value '' for '--fps-limit': a whole number from 0 to 1000 expected"},
        {{"--vsync", "yes"}, "invalid value 'yes' for '--vsync': on or off expected"},
        {{"--log", ""}, "invalid value '' for '--log': a file name expected"},
        {{"--data", "/nonexistent/moltara-data"}, "the data folder '/nonexistent/moltara-data' does not exist"},
        {{"--window", "extra"}, "unexpected argument 'extra'"},
    };
    for (const Case& c : cases)
    {
        const cCommandLine line = Parse(c.words);
        EXPECT_EQ(cCommandLine::cl_error, line.action) << c.words[0];
        // The whole message is compared, so a change to any wording or range in the parser has to
        // be made in the table too.
        EXPECT_STREQ(c.error, line.error) << c.words[0];
    }
}

TEST(CommandLine, UsageListsEveryOption)
{
    const std::string usage = static_cast<const char*>(CommandLineUsage());
    for (const char* option : {"-h, --help", "--version", "--data DIR", "--user DIR", "--window", "--fullscreen",
                               "--size WxH", "--fps-limit N", "--vsync on|off", "--show-fps", "--skip-intro",
                               "--log FILE"})
        EXPECT_NE(std::string::npos, usage.find(option)) << option;
    EXPECT_EQ('\n', usage.back());
    // A find result of 0 means the text starts with this. What follows "(built " is left open, as
    // it is not the same for every build.
    EXPECT_EQ(0u, std::string(static_cast<const char*>(VersionLine())).find("moltara " ZARN_PROJECT_VERSION " (built "));
}

// The program as a player starts it, from an empty folder with a user folder that does not exist yet:
// the exit status, what it prints and where, and that it made nothing.
TEST(CommandLine, ProgramAnswersBeforeAnythingStarts)
{
    // Both texts are beginnings, not whole outputs, so the usage text can grow without touching
    // the table.
    struct Case
    {
        std::vector<std::string> words;
        int status;
        const char* standardOutput; // the start of what it prints there
        const char* standardError;
    };
    // "missing" is a relative name looked up from the child's working folder, which is new and
    // empty, so it cannot exist.
    const Case cases[] = {
        {{"--help"}, ExitOk, "Usage: moltara [OPTION]...\n", ""},
        {{"-h"}, ExitOk, "Usage: moltara [OPTION]...\n", ""},
        {{"--version"}, ExitOk, "moltara " ZARN_PROJECT_VERSION " (built ", ""},
        {{"--bogus"}, ExitUsage, "", "moltara: unknown option '--bogus'\nUsage: moltara [OPTION]...\n"},
        {{"--size", "0x0"}, ExitUsage, "", "moltara: invalid value '0x0' for '--size'"},
        {{"--fps-limit", "-1"}, ExitUsage, "", "moltara: invalid value '-1' for '--fps-limit'"},
        {{"--data", "missing"}, ExitUsage, "", "moltara: the data folder 'missing' does not exist\nUsage:"},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new folder, so nothing one run leaves behind can hide or cause a
        // failure in the next.
        cTempFolder folder;
        ASSERT_TRUE(folder.Make("zarn-cli-run-"));
        const std::string user = folder.Path() + "/user";
        const std::string work = folder.Path() + "/work";
        std::filesystem::create_directory(work);
        // The user folder goes before the case's own words: reading stops at --help, so an option
        // placed after it would not be seen.
        std::vector<std::string> arguments = {ZARN_GAME_PROGRAM, "--user", user};
        arguments.insert(arguments.end(), c.words.begin(), c.words.end());
        // The output files lie beside the working folder, not in it; otherwise the check that the
        // folder stays empty would fail on them.
        const pid_t child = SpawnInFolder(arguments, work, folder.Path() + "/out.txt", folder.Path() + "/err.txt");
        ASSERT_GT(child, 0);
        EXPECT_EQ(c.status, WaitForExit(child, 60.0)) << c.words[0];
        const std::string out = ReadFile(folder.Path() + "/out.txt");
        const std::string err = ReadFile(folder.Path() + "/err.txt");
        EXPECT_EQ(0u, out.find(c.standardOutput)) << c.words[0] << ": " << out;
        // Every string starts with an empty one, so the check above passes whatever was printed
        // when nothing is expected. This one then demands a silent stream.
        if (c.standardOutput[0] == '\0')
        {
            EXPECT_EQ("", out) << c.words[0];
        }
        EXPECT_EQ(0u, err.find(c.standardError)) << c.words[0] << ": " << err;
        if (c.standardError[0] == '\0')
        {
            EXPECT_EQ("", err) << c.words[0];
        }
        EXPECT_FALSE(std::filesystem::exists(user)) << c.words[0];
        EXPECT_TRUE(std::filesystem::is_empty(work)) << c.words[0];
    }
}

// The program where no place holds the data: beside a copy of it nothing, no shared data folders.
TEST(CommandLine, ProgramWithoutDataSaysWhereItLookedAndEndsWithOne)
{
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-cli-nodata-"));
    const std::string work = folder.Path() + "/work";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(folder.Path() + "/bin");
    const std::string program = folder.Path() + "/bin/moltara";
    // The program is copied because it also searches relative to its own place; started from the
    // build folder it could find the data there.
    std::filesystem::copy_file(ZARN_GAME_PROGRAM, program);
    ::setenv("XDG_DATA_DIRS", (folder.Path() + "/none").c_str(), 1);
    // The child takes over the environment as it is at its start, so the variable is set just
    // before and can be removed right after.
    const pid_t child = SpawnInFolder({program, "--user", folder.Path() + "/user"}, work, folder.Path() + "/out.txt",
                                      folder.Path() + "/err.txt");
    ::unsetenv("XDG_DATA_DIRS");
    ASSERT_GT(child, 0);
    EXPECT_EQ(ExitNoData, WaitForExit(child, 60.0));
    const std::string p = folder.Path();
    // The order is part of the check: the working folder, "run" beside the program,
    // "share/moltara" next to its bin folder, then each shared folder with "moltara" added.
    EXPECT_EQ("Fatal Error!: Cannot find the game's data. Looked in: " + p + "/work, " + p + "/bin/run, " + p +
                  "/share/moltara, " + p + "/none/moltara.\n",
              ReadFile(p + "/err.txt"));
    EXPECT_FALSE(std::filesystem::exists(p + "/user"));
    EXPECT_TRUE(std::filesystem::is_empty(work));

    // --data naming a folder that holds no data says so of that folder alone.
    const pid_t named = SpawnInFolder({program, "--data", work}, work, p + "/out.txt", p + "/err.txt");
    ASSERT_GT(named, 0);
    // The folder exists, so the command line accepts it and the run fails later, at the search for
    // data. That is why the status is ExitNoData here and ExitUsage for a folder that does not
    // exist.
    EXPECT_EQ(ExitNoData, WaitForExit(named, 60.0));
    EXPECT_EQ("Fatal Error!: Cannot find the game's data. Looked in: " + work + ".\n", ReadFile(p + "/err.txt"));
}

} // namespace
