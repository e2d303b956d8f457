// The interpreter as registry (commands, constants, groups, the current module), what happens when a
// module it knows is destroyed, and its lock between the main thread and the job thread.
#include "ScriptTestSupport.h"

#include "engine/core/JobHandler.h"
#include "platform/os/Thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{

class InterpreterRegistryTest : public ScriptTest
{
};

class InterpreterThreadTest : public ScriptTest
{
};

cModule* MakeModule(const char* name, const char* moduleType)
{
    struct cTyped : cModule
    {
        explicit cTyped(const char* moduleType) { type = moduleType; }
    };
    cModule* module = new cTyped(moduleType);
    module->SetName(name);
    return module;
}

TEST(InterpreterTest, ConstructionRegistersOnlyTheInterpretersOwnVocabulary)
{
    cConsoleCapture log;
    cInterpreter interpreter;
    EXPECT_EQ(&interpreter, cInterpreter::GetInterpreter());
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ("Initialized.", log.Lines()[0].text);
    EXPECT_EQ("Interpreter", log.Lines()[0].source);
    EXPECT_EQ("INTERPRETER", log.Lines()[0].sourceType);
    EXPECT_TRUE(interpreter.HasCommandsOf("SYSTEM"));
    EXPECT_TRUE(interpreter.HasCommandsOf("INTERPRETER"));
    EXPECT_FALSE(interpreter.HasCommandsOf("UNKNOWN"));
    EXPECT_FALSE(interpreter.HasCommandsOf(""));
    // Before any line has run, the interpreter itself stands for the root until one is set.
    EXPECT_EQ(&interpreter, interpreter.GetCurrentModule());
}

TEST_F(InterpreterRegistryTest, CommandsAndConstantsAreFiledPerTypeAndDuplicatesRefused)
{
    cModule* level = MakeModule("level", "LEVEL");
    cModule* profile = MakeModule("profile", "PROFILE");
    interpreter->AddCommand(level, 3, "UnlockLevel null");
    interpreter->AddCommand(profile, 7, "UnlockLevel null");
    interpreter->AddCommand(level, 4, "UnlockLevel other defaults");
    interpreter->AddSystemCommand(99, "echo twice");
    interpreter->AddConstant(level, 1, "mipmapped");
    interpreter->AddConstant(level, 2, "mipmapped");
    interpreter->AddConstant(profile, 5, "onlyconstant");

    const std::vector<cLoggedLine> lines = LoggedLines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Cannot add Command 'UnlockLevel other defaults'. Name already exists.", lines[0].text);
    EXPECT_EQ(3, lines[0].level);
    EXPECT_EQ("Cannot add System Command 'echo twice'. Name already exists.", lines[1].text);
    EXPECT_EQ(3, lines[1].level);
    EXPECT_EQ("Cannot add Constant 'mipmapped'. Name already exists.", lines[2].text);
    EXPECT_EQ(2, lines[2].level);
    EXPECT_EQ("Interpreter", lines[2].source);

    cCommand probe;
    probe.Set(false, "LEVEL", 0, "UnlockLevel");
    const cCommand* found = interpreter->FindCommand(&probe);
    ASSERT_NE(nullptr, found);
    EXPECT_STREQ("LEVEL/UnlockLevel", static_cast<const cSearchable*>(found)->GetName());
    EXPECT_EQ(3, found->GetId());
    EXPECT_STREQ("null", found->GetArg(0)->GetText());
    probe.Set(false, "PROFILE", 0, "UnlockLevel");
    EXPECT_EQ(7, interpreter->FindCommand(&probe)->GetId());
    probe.Set(false, "GAME", 0, "UnlockLevel");
    EXPECT_EQ(nullptr, interpreter->FindCommand(&probe));

    EXPECT_EQ(1, interpreter->FindConstant(level, "mipmapped"));
    EXPECT_EQ(-1, interpreter->FindConstant(profile, "mipmapped"));
    EXPECT_EQ(5, interpreter->FindConstant(profile, "onlyconstant"));
    EXPECT_TRUE(interpreter->HasCommandsOf("PROFILE"));
    cModule* constantsOnly = MakeModule("x", "CONSTONLY");
    interpreter->AddConstant(constantsOnly, 1, "c");
    EXPECT_FALSE(interpreter->HasCommandsOf("CONSTONLY"));
    for (cModule* module : {level, profile, constantsOnly})
        delete module;
}

TEST_F(InterpreterRegistryTest, GroupsHoldTheirMembersByIdentity)
{
    cGroup* bugs = interpreter->GetGroup("Bugs");
    EXPECT_EQ(bugs, interpreter->GetGroup("Bugs"));
    EXPECT_NE(bugs, interpreter->GetGroup("Nulls"));

    cModule first, second, third;
    for (cModule* module : {&first, &second, &third})
    {
        module->SetName("Ant");
        EXPECT_EQ(bugs, module->AddToGroup("Bugs"));
    }
    // Joining never renames; a renamed member is found under its new name.
    EXPECT_EQ((std::vector<std::string>{"Ant", "Ant", "Ant"}), NamesOf(bugs->GetMembers()));
    second.SetName("Bee");
    EXPECT_EQ(&second, bugs->GetMembers().Find("Bee"));
    // Leaving is by identity, also among equal names.
    third.RemoveFromGroup("Bugs");
    ASSERT_EQ(2, bugs->GetMembers().GetCount());
    EXPECT_EQ(&first, bugs->GetMembers().GetAt(0));

    // Members outlive the interpreter and its groups without keeping a pointer to them.
    delete interpreter;
    interpreter = nullptr;
    EXPECT_FALSE(first.IsInGroup("Bugs"));
    EXPECT_FALSE(second.IsInGroup("Bugs"));
}

// Modules that a line, a file or the interpreter holds are destroyed from inside a command.
TEST_F(InterpreterRegistryTest, ADestroyedModuleIsNeverUsedAgain)
{
    WriteScript("vanish", {"Vanish", "Mark after"});
    WriteScript("killx", {"*/x/Vanish"});
    struct Case
    {
        const char* current;
        const char* line;
        Lines logged;
    };
    const Case cases[] = {
        // The current module deletes itself.
        {"x", "Vanish", {}},
        // The module current before a line with a path is deleted by it.
        {"x", "../y/Run killx", {}},
        // A file run with a module deletes that module; its next line runs against the root.
        {"y", "Run vanish", {"Command 'Mark' is not available in module 'App' [UNKNOWN]."}},
    };
    for (const Case& c : cases)
    {
        for (const char* name : {"x", "y"})
            root->AttachChild(new cThing(name));
        interpreter->SetCurrentModule(root->FindChild(c.current));
        Run(c.line);
        EXPECT_EQ(c.logged, Logged()) << c.line;
        EXPECT_EQ(root, interpreter->GetCurrentModule()) << c.line;
        Run("lm");
        EXPECT_EQ("Submodules of current module:", Logged().at(0)) << c.line;
        while (root->GetChildren().GetCount() > 0)
        {
            cModule* survivor = static_cast<cModule*>(root->GetChildren().GetAt(0));
            root->RemoveChild(survivor);
            delete survivor;
        }
    }
    // The root itself may go first: the interpreter then stands for it.
    cModule* oldRoot = root;
    root = new cModule();
    delete oldRoot;
    EXPECT_EQ(interpreter, interpreter->GetCurrentModule());
}

// The job thread runs a file while the main thread runs lines: the file runs whole under the lock.
class cFileRunner : public cWorker
{
public:
    explicit cFileRunner(cModule* module_) : module(module_) {}
    void DoJob(cJob*) override { cInterpreter::GetInterpreter()->RunFile("jobfile", module); }

private:
    cModule* module;
};

TEST_F(InterpreterThreadTest, AFileOnTheJobThreadNeverInterleavesWithLinesOfTheMainThread)
{
    constexpr int FileLines = 2000;
    Lines fileLines{"Mark begin"};
    fileLines.insert(fileLines.end(), FileLines, "Mark job");
    fileLines.push_back("Mark end");
    WriteScript("jobfile", fileLines);
    cThing* record = new cThing("record");
    root->AttachChild(record);
    cModule* other = MakeModule("other", "OTHER");
    root->AttachChild(other);
    interpreter->SetCurrentModule(other);

    cFileRunner runner(record);
    {
        cJobHandler jobs;
        jobs.AddJob(&runner, 0, "RunFile jobfile");
        int mainLines = 0;
        while (jobs.GetJobCount() > 0)
        {
            interpreter->ExecuteLine(nullptr, "../record/Mark main");
            ++mainLines;
        }
        EXPECT_GT(mainLines, 0);
    }
    const Lines& marks = record->marks;
    const auto begin = std::find(marks.begin(), marks.end(), "begin");
    ASSERT_NE(marks.end(), begin);
    ASSERT_LT(begin + FileLines + 1, marks.end());
    EXPECT_EQ(Lines(FileLines, "job"), Lines(begin + 1, begin + 1 + FileLines));
    EXPECT_EQ("end", *(begin + 1 + FileLines));
    // Neither thread saw the other's current module.
    EXPECT_EQ(other, interpreter->GetCurrentModule());
    EXPECT_EQ(Lines{"JobHandler: Initialized."}, Logged());

    for (cModule* child : {static_cast<cModule*>(record), other})
    {
        root->RemoveChild(child);
        delete child;
    }
}

// A command handler that queues a job needing the interpreter and then waits for the queue.
class cWaiter : public cModule, public cWorker
{
public:
    explicit cWaiter(cJobHandler* jobs_) : jobs(jobs_)
    {
        SetName("waiter");
        type = "WAITER";
        if (!cInterpreter::GetInterpreter()->HasCommandsOf(type))
            cInterpreter::GetInterpreter()->AddCommand(this, 0, "WaitHere");
    }
    void OnCommand(cCommand*) override
    {
        jobs->AddJob(this, 0, "Echo");
        cInterpreter::GetInterpreter()->WaitForJobs(jobs);
        cInterpreter::GetInterpreter()->ExecuteLine(this, "echo resumed");
    }
    void DoJob(cJob*) override { cInterpreter::GetInterpreter()->ExecuteLine(this, "echo job"); }

private:
    cJobHandler* jobs;
};

TEST_F(InterpreterThreadTest, WaitForJobsGivesTheLockUpWholeAndTakesItBack)
{
    cJobHandler jobs;
    cWaiter waiter(&jobs);
    root->AttachChild(&waiter);
    Logged();
    // Three levels deep: the "run" line, the file and its line.
    WriteScript("wait", {"waiter/WaitHere", "echo done"});
    Run("run wait");
    EXPECT_EQ((Lines{"job", "resumed", "done"}), Logged());
    // The lock is free again: a job that needs it finishes while the main thread waits outside it.
    jobs.AddJob(&waiter, 0, "Echo");
    while (jobs.GetJobCount() > 0)
        platform::Sleep(1);
    EXPECT_EQ(Lines{"job"}, Logged());
    root->RemoveChild(&waiter);
}

// A command handler that queues a job needing the interpreter and waits, at most limitMs, for the
// job's flag; "WaitHere 0" queues nothing and so waits for a flag that is never set.
class cConditionWaiter : public cModule, public cWorker
{
public:
    explicit cConditionWaiter(cJobHandler* jobs_) : jobs(jobs_)
    {
        SetName("conditionwaiter");
        type = "CONDITIONWAITER";
        if (!cInterpreter::GetInterpreter()->HasCommandsOf(type))
            cInterpreter::GetInterpreter()->AddCommand(this, 0, "WaitHere 1");
    }
    void OnCommand(cCommand* command) override
    {
        const bool queue = command->GetArg(0)->GetFloat() != 0.0f;
        if (queue)
            jobs->AddJob(this, 0, "Echo");
        const bool held = cInterpreter::GetInterpreter()->WaitUnlocked(
            jobs, [](void* context) { return static_cast<cConditionWaiter*>(context)->ran.load(); }, this, limitMs);
        cInterpreter::GetInterpreter()->ExecuteLine(this, held ? "echo held" : "echo timedout");
    }
    void DoJob(cJob*) override
    {
        cInterpreter::GetInterpreter()->ExecuteLine(this, "echo job");
        ran = true;
    }
    std::atomic<bool> ran{false};
    int limitMs = 5000;

private:
    cJobHandler* jobs;
};

TEST_F(InterpreterThreadTest, WaitUnlockedLetsTheJobThreadRunLinesAndEndsAtItsLimit)
{
    cJobHandler jobs;
    cConditionWaiter waiter(&jobs);
    root->AttachChild(&waiter);
    Logged();
    WriteScript("waitunlocked", {"conditionwaiter/WaitHere 1", "echo done"});
    Run("run waitunlocked");
    EXPECT_EQ((Lines{"job", "held", "done"}), Logged());

    waiter.ran = false;
    waiter.limitMs = 50;
    const auto started = std::chrono::steady_clock::now();
    Run("conditionwaiter/WaitHere 0");
    EXPECT_EQ(Lines{"timedout"}, Logged());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
    root->RemoveChild(&waiter);
}

} // namespace
