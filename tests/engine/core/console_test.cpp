/*
 * Drives a cConsole through its log, its ring of kept lines and its input line, and records what
 * comes out. Each test gets a new console whose sink appends displayed lines to g_displayed and
 * whose runner appends typed commands to g_ranLines. Keys go in through OnKey, and results are
 * read back through those two lists, GetLine and GetInput. Log is static and finds the console by
 * itself, so deleting the console has to leave the global pointers null. The last test adds a job
 * thread to show when typed lines are held back.
 */
#include "engine/core/Console.h"
#include "engine/core/JobHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_displayed;
std::vector<std::string> g_ranLines;

void CaptureDisplayed(const cString& line)
{
    g_displayed.push_back(static_cast<const char*>(line));
}

void CaptureRun(const cString& line)
{
    g_ranLines.push_back(static_cast<const char*>(line));
    // Logging from inside the runner puts "ran" among the displayed lines, so a test can see that
    // the typed line is echoed before it runs and that the " " line follows it.
    cConsole::Log("ran", 0, "", "");
}

cString CurrentModuleName()
{
    return "World";
}

class ConsoleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_displayed.clear();
        g_ranLines.clear();
        console = new cConsole();
        console->Init();
        console->SetLineSink(CaptureDisplayed);
        console->SetLineRunner(CaptureRun, CurrentModuleName);
        g_console = console;
    }

    // A test that deletes the console itself must set the pointer to null or to a new console, or
    // this would free it twice.
    void TearDown() override { delete console; }

    void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            console->OnKey(*c);
    }

    cConsole* console = nullptr;
};

TEST_F(ConsoleTest, DisplayedLinesCarrySourceTypeAndLevelPrefix)
{
    struct Case
    {
        const char* source;
        const char* type;
        int level;
        const char* text;
        const char* displayed;
    };
    // Levels 2 and 3 both read "Warning: ", 4 reads "Error: ", and 0, 1 and 7 add nothing. A type
    // without a source leaves just the brackets; with both empty the first colon goes too.
    const Case cases[] = {
        {"FileSystem", "FILESYSTEM", 0, "Initialized.", "FileSystem[FILESYSTEM]: Initialized."},
        {"Zarn", "", 0, "Config loaded.", "Zarn: Config loaded."},
        {"", "FILESYSTEM", 4, "x", "[FILESYSTEM]: Error: x"},
        {"", "", 2, "x", "Warning: x"},
        {"", "", 3, "x", "Warning: x"},
        {"", "", 0, "x", "x"},
        {"", "", 1, "x", "x"},
        {"", "", 7, "x", "x"},
        {"Camera", "CAMERA", 2, "Lost.", "Camera[CAMERA]: Warning: Lost."},
    };
    for (const Case& c : cases)
    {
        cConsole::Log(c.text, c.level, c.source, c.type);
        ASSERT_FALSE(g_displayed.empty());
        EXPECT_EQ(g_displayed.back(), c.displayed);
        // The ring keeps the record as logged, without decoration.
        const cConsole::cLogLine* newest = console->GetLine(1);
        EXPECT_STREQ(newest->text, c.text);
        EXPECT_STREQ(newest->source, c.source);
        EXPECT_STREQ(newest->sourceType, c.type);
        EXPECT_EQ(newest->level, c.level);
    }
}

TEST_F(ConsoleTest, RingKeepsTheNewest1024Lines)
{
    EXPECT_EQ(console->GetSize(), 1024);
    EXPECT_STREQ(console->GetLine(1)->text, "");
    // 1025 lines go into 1024 places, so "1" is overwritten. GetLine counts back from the newest,
    // starting at 1: 1 gives "1025", 1024 gives "2", and 0 and 1025 lie outside and give null.
    for (int i = 1; i <= 1025; ++i)
        cConsole::Log(cString(i, 0), 0, "", "");
    EXPECT_STREQ(console->GetLine(1)->text, "1025");
    EXPECT_STREQ(console->GetLine(1024)->text, "2");
    EXPECT_EQ(console->GetLine(0), nullptr);
    EXPECT_EQ(console->GetLine(1025), nullptr);
    cConsole::cLogLine copy;
    ASSERT_TRUE(console->CopyLine(2, &copy));
    EXPECT_STREQ(copy.text, "1024");

    // Shrinking keeps the newest lines, oldest first, and the next line overwrites the oldest.
    console->SetSize(3);
    EXPECT_STREQ(console->GetLine(1)->text, "1025");
    EXPECT_STREQ(console->GetLine(3)->text, "1023");
    // The ring of three holds 1023, 1024 and 1025; this line replaces 1023, which makes 1024 the
    // third newest.
    cConsole::Log("next", 0, "", "");
    EXPECT_STREQ(console->GetLine(1)->text, "next");
    EXPECT_STREQ(console->GetLine(3)->text, "1024");
    // Growing keeps every line and adds empty records, each owned once.
    console->SetSize(5);
    EXPECT_STREQ(console->GetLine(1)->text, "next");
    EXPECT_STREQ(console->GetLine(3)->text, "1024");
    EXPECT_STREQ(console->GetLine(4)->text, "");
    EXPECT_NE(console->GetLine(4), console->GetLine(1));
}

TEST_F(ConsoleTest, LinesAfterTheConsoleIsGoneAreDropped)
{
    delete console;
    console = nullptr;
    EXPECT_EQ(g_console, nullptr);
    EXPECT_EQ(g_consoleInstance, nullptr);
    cConsole::Log("late", 4, "Zarn", "");
    EXPECT_TRUE(g_displayed.empty());
}

TEST_F(ConsoleTest, LinesAreMirroredToStandardErrorOnRequest)
{
    delete console;
    setenv("ZARN_LOG_STDERR", "1", 1);
    console = new cConsole();
    console->Init();
    // The variable is gone before the line is logged, so the console must have read it while being
    // built or in Init and kept the answer.
    unsetenv("ZARN_LOG_STDERR");
    g_console = console;
    testing::internal::CaptureStderr();
    cConsole::Log("Device lost.", 2, "Renderer", "RENDERER");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Renderer[RENDERER]: Warning: Device lost.\n");
}

TEST_F(ConsoleTest, InputLineEditsAndRuns)
{
    Type("ignored\r");
    EXPECT_STREQ(console->GetInput(), "");
    EXPECT_TRUE(g_ranLines.empty());

    console->OpenInput();
    console->OnKey(8); // nothing to remove
    Type("abc");
    console->OnKey(8);
    EXPECT_STREQ(console->GetInput(), "ab");
    // Escape empties the line but leaves the input open; CloseInput does both.
    console->OnKey(27);
    EXPECT_STREQ(console->GetInput(), "");
    EXPECT_TRUE(console->IsInputActive());

    g_displayed.clear();
    Type("spawn x\r");
    EXPECT_EQ(g_ranLines, std::vector<std::string>{"spawn x"});
    EXPECT_EQ(g_displayed, (std::vector<std::string>{"*World>spawn x", "ran", " "}));
    EXPECT_STREQ(console->GetInput(), "");

    Type("half");
    console->CloseInput();
    EXPECT_FALSE(console->IsInputActive());
    EXPECT_STREQ(console->GetInput(), "");
}

// A job that stands for a world load: it runs until the test lets it finish.
class HeldWorker : public cWorker
{
public:
    void DoJob(cJob*) override
    {
        started = true;
        while (!release)
            platform::Sleep(1);
    }
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
};

TEST_F(ConsoleTest, LineTypedWhileJobThreadIsBusyRunsOnceTheQueueIsEmpty)
{
    cJobHandler jobs;
    console->SetJobHandler(&jobs);
    HeldWorker worker;
    jobs.AddJob(&worker, 0, "LoadWorld Meadow");
    // Waiting until DoJob has begun makes sure that the lines below are typed while the job thread
    // is busy.
    while (!worker.started)
        platform::Sleep(1);

    console->OpenInput();
    Type("first\r");
    Type("second\r");
    console->RunPendingInput(); // a frame while the load runs: nothing, and no wait
    EXPECT_TRUE(g_ranLines.empty());
    EXPECT_STREQ(console->GetInput(), "");

    worker.release = true;
    // Setting release merely lets DoJob return. The job counts until it has left the queue, and
    // typed lines stay held back until then.
    while (jobs.GetJobCount() > 0)
        platform::Sleep(1);
    g_displayed.clear();
    console->RunPendingInput();
    EXPECT_EQ(g_ranLines, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(g_displayed, (std::vector<std::string>{"*World>first", "ran", " ", "*World>second", "ran", " "}));
    // The job handler is a local and dies before TearDown deletes the console, so the console must
    // let go of it first.
    console->SetJobHandler(nullptr);
}

} // namespace
