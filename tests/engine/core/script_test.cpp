// Running script lines and files: module paths, the current module, nested runs, the system
// commands' exact output, property lines, and modules written as script and read back.
#include "ScriptTestSupport.h"

#include <algorithm>
#include <functional>

namespace
{

// App > a > b, with b a cThing; App also has a cThing child "t".
class ScriptTreeTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        a = new cThing("a", "ATHING");
        b = new cThing("b");
        t = new cThing("t");
        root->AttachChild(a);
        root->AttachChild(t);
        a->AttachChild(b);
    }

    void TearDown() override
    {
        a->RemoveChild(b);
        root->RemoveChild(a);
        root->RemoveChild(t);
        delete b;
        delete a;
        delete t;
        ScriptTest::TearDown();
    }

    cThing* a = nullptr;
    cThing* b = nullptr;
    cThing* t = nullptr;
};

TEST_F(ScriptTreeTest, LinesWithoutWordsDoNothing)
{
    for (const char* line : {"", "   ", ",,", " \t, ", "\"\"", "''  ''"})
    {
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(Lines{}, Logged()) << line;
    }
    // A line arriving while no module was ever current runs against the root, which stays current.
    EXPECT_EQ(root, interpreter->GetCurrentModule());
    Run("lm");
    EXPECT_EQ(root, interpreter->GetCurrentModule());
}

TEST_F(ScriptTreeTest, ModulePathsAndTheCurrentModule)
{
    struct Case
    {
        const char* line;
        cModule* currentBefore;
        Lines logged;
        cModule* currentAfter;
    };
    const Case cases[] = {
        // A path makes its module current for the line only.
        {"*/root", t, {}, t},
        {"root", t, {}, root},
        {"a/> b", root, {}, root},
        // ".." at the root ends the line before anything runs.
        {"../Mark x", root, {"Parent module not found."}, root},
        {"../>  a", a, {}, a},
        // Empty segments are skipped; both separators count.
        {"//Mark y", t, {}, t},
        {"a\\b/Mark z", root, {}, root},
        {"a/missing/Mark q", root, {"Submodule 'missing' not found."}, root},
        {"Nothing here", b, {"Command 'Nothing' is not available in module 'b' [THING]."}, b},
        {"\t *\\a/b/Mark w", t, {}, t},
        {"> b", a, {}, b},
        {"> nobody", a, {"Submodule 'nobody' not found."}, a},
        {"<", b, {}, a},
        {"exit", root, {"Cannot exit from root."}, root},
    };
    for (const Case& c : cases)
    {
        interpreter->SetCurrentModule(c.currentBefore);
        EXPECT_FALSE(Run(c.line));
        EXPECT_EQ(c.logged, Logged()) << c.line;
        EXPECT_EQ(c.currentAfter, interpreter->GetCurrentModule()) << c.line;
    }
    EXPECT_EQ(Lines{"y"}, t->marks);
    EXPECT_EQ((Lines{"z", "w"}), b->marks);
    EXPECT_EQ(Lines{}, a->marks);
}

TEST_F(ScriptTreeTest, TerminateEndsOnlyTheFileItIsIn)
{
    WriteScript("inner", {"echo one", "terminate", "echo two"});
    WriteScript("outer", {"run inner", "echo after"});
    EXPECT_TRUE(Run("terminate"));
    interpreter->RunFile("inner", nullptr);
    EXPECT_EQ(Lines{"one"}, Logged());
    interpreter->RunFile("outer", nullptr);
    EXPECT_EQ((Lines{"one", "after"}), Logged());
}

TEST_F(ScriptTreeTest, FilesThatRunThemselvesStopAtTheSelfRecursionBounds)
{
    // The module's own "Run" command passes by the "run" depth count; a file read inside itself
    // still stops at its nesting bound, whatever the letter case its name is run with.
    WriteScript("self", {"echo in", "Run SELF"});
    Lines expected(cInterpreter::MaxSelfNesting, "in");
    expected.push_back("Cannot run 'SELF'. It runs itself too deeply.");
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        t->RunScript("self");
        EXPECT_EQ(expected, Logged());
        EXPECT_EQ(root, interpreter->GetCurrentModule());
    }
    // A file that runs itself several times per level would take forever within the nesting bounds:
    // its readings inside itself stop after their share, said once, and the next run has its share.
    WriteScript("fan", {"Mark in", "Run fan", "Run fan", "Run fan", "Run fan", "Run fan", "Run fan"});
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        t->marks.clear();
        log->Clear();
        Run("t/Run fan");
        EXPECT_EQ(size_t(cInterpreter::MaxSelfRuns + 1), t->marks.size()) << "the outermost reading and its share";
        const Lines logged = Logged();
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "Cannot run 'fan'. It runs itself too often."));
        EXPECT_EQ(root, interpreter->GetCurrentModule());
    }
}

// Loads run many files one after the other and nest a few deep: none of them is ever cut.
TEST_F(ScriptTreeTest, LoadsOfManyFilesRunWhole)
{
    // A world spawning 20,000 entities that each run their kind's script, which runs its card.
    Lines world(20000, "t/Run kind");
    WriteScript("world", world);
    WriteScript("kind", {"Mark kind", "Run card"});
    WriteScript("card", {"Mark card"});
    // A level running its kind scripts with "run", each several files deep.
    Lines level(5000, "run levelkind");
    WriteScript("level", level);
    WriteScript("levelkind", {"t/Run card"});
    t->marks.clear();
    interpreter->RunFile("world", nullptr);
    EXPECT_EQ(size_t(40000), t->marks.size());
    interpreter->RunFile("level", nullptr);
    EXPECT_EQ(size_t(45000), t->marks.size());
    EXPECT_EQ(Lines(), Logged());
}

TEST_F(ScriptTreeTest, TheNinthNestedRunIsRefusedAndTheDepthUnwinds)
{
    WriteScript("again", {"echo in", "run again", "echo out"});
    Lines expected(8, "in");
    expected.push_back("Cannot run 'again'. Maximum file depth exceeded.");
    expected.insert(expected.end(), 8, "out");
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        Run("run again");
        std::vector<cLoggedLine> lines = LoggedLines();
        std::vector<std::string> texts;
        for (const cLoggedLine& line : lines)
            texts.push_back(line.text);
        EXPECT_EQ(expected, texts);
        ASSERT_EQ(expected.size(), lines.size());
        EXPECT_EQ(3, lines[8].level);
        EXPECT_EQ("Interpreter", lines[8].source);
    }
    // runifexists counts as a run too, and passes over a missing file silently.
    WriteScript("again", {"echo in", "runifexists again", "echo out"});
    Run("runifexists again");
    Run("runifexists absent");
    EXPECT_EQ(expected, Logged());
}

TEST_F(ScriptTreeTest, FilesAndTheCurrentModule)
{
    WriteScript("walk", {"> a", "> b", "Mark walked"});
    // Run with a module: it is current for the file alone.
    interpreter->SetCurrentModule(t);
    interpreter->RunFile("walk", root);
    EXPECT_EQ(t, interpreter->GetCurrentModule());
    // Without one, what the file leaves current stays.
    interpreter->SetCurrentModule(root);
    interpreter->RunFile("walk", nullptr);
    EXPECT_EQ(b, interpreter->GetCurrentModule());
    EXPECT_EQ((Lines{"walked", "walked"}), b->marks);

    interpreter->RunFile("absent", t);
    Run("run absent");
    EXPECT_EQ((Lines{"File 'absent.zsc' not found.", "File 'absent.zsc' not found."}), Logged());
    EXPECT_EQ(b, interpreter->GetCurrentModule());
}

TEST_F(ScriptTreeTest, ListingCommands)
{
    interpreter->SetCurrentModule(b);
    Run("lc SYSTEM");
    EXPECT_EQ((Lines{"Commands of 'SYSTEM':", " <", " >", " echo", " enter", " exit", " lc", " listcommands",
                  " listmodules", " listproperties", " lm", " lp", " pp", " printproperty", " root", " run",
                  " runifexists", " setproperty", " sp", " terminate"}),
        Logged());
    Run("lc");
    EXPECT_EQ((Lines{"Commands of current module:", " Mark", " Run", " Vanish"}), Logged());
    Run("listcommands all");
    const Lines all = Logged();
    ASSERT_EQ(1u + 3 + 3 + 1 + 19, all.size());
    EXPECT_EQ((Lines{"All commands:", " ATHING/Mark", " ATHING/Run", " ATHING/Vanish", " INTERPRETER/char",
                  " SYSTEM/<"}),
        Lines(all.begin(), all.begin() + 6));
    EXPECT_EQ(" THING/Vanish", all.back());
    Run("lc ATHING");
    for (const cLoggedLine& line : LoggedLines())
    {
        EXPECT_EQ("", line.source);
        EXPECT_EQ(0, line.level);
    }
}

TEST_F(ScriptTreeTest, ListingModulesAndProperties)
{
    Run("lm");
    EXPECT_EQ((Lines{"Submodules of current module:", " a[ATHING]", " t[THING]"}), Logged());
    b->position[0] = 0.5f;
    b->position[2] = -2.0f;
    b->model = "Bugs/ant";
    Run("> a");
    Run("> b");
    Run("lp");
    EXPECT_EQ((Lines{"Properties of current module:", "Model Bugs/ant", "Name b",
                  "Position 0.5000000000 0.0000000000 -2.0000000000", "Speed 1.0000000000", "Tag 0.0000000000"}),
        Logged());
    Run("pp Position");
    Run("printproperty 'Model'");
    Run("pp position");
    Run("pp");
    EXPECT_EQ((Lines{"Position 0.5000000000 0.0000000000 -2.0000000000", "Model Bugs/ant"}), Logged());
}

TEST_F(ScriptTreeTest, EchoWritesItsFirstArgument)
{
    Run("echo a b");
    Run("echo 'a b'");
    Run("echo");
    Run("echo \"\" second");
    EXPECT_EQ((Lines{"a", "a b", "null", "second"}), Logged());
}

// A module type whose commands and constants are filed only once lines have already asked for them.
// "Nest" runs its first argument as a line, then records its second.
class cLateModule : public cModule
{
public:
    cLateModule()
    {
        SetName("late");
        type = "LATE";
    }

    void OnCommand(cCommand* command) override
    {
        if (command->GetId() == 3)
            cInterpreter::GetInterpreter()->ExecuteLine(nullptr, command->GetArg(0)->GetText());
        const cArgument* recorded = command->GetArg(command->GetId() == 3 ? 1 : 0);
        calls.push_back(std::to_string(command->GetId()) + " " + static_cast<const char*>(recorded->GetText()) +
            " " + std::to_string(recorded->GetInt()));
    }

    std::vector<std::string> calls;
};

TEST_F(ScriptTreeTest, LinesFollowCommandsAndConstantsFiledAfterEarlierLines)
{
    cLateModule late;
    interpreter->SetCurrentModule(&late);
    Run("Mark a");
    Run("echo b");
    Run("Mark c");
    EXPECT_EQ((Lines{"Command 'Mark' is not available in module 'late' [LATE].", "b",
                  "Command 'Mark' is not available in module 'late' [LATE]."}),
        Logged());

    interpreter->AddCommand(&late, 1, "Mark null");
    interpreter->AddCommand(&late, 2, "echo null");
    interpreter->AddCommand(&late, 3, "Nest null null");
    Run("Mark ab");
    Run("echo ab");
    interpreter->AddConstant(&late, 9, "ab");
    Run("Mark ab");
    // Each inner line runs while the lines around it are still held by their handlers.
    Run("Nest 'Nest Mark 5' 2");
    EXPECT_EQ(Lines{}, Logged());
    EXPECT_EQ((std::vector<std::string>{"1 ab 171", "2 ab 171", "1 ab 9", "1 null 0", "3 5 5", "3 2 2"}), late.calls);
    interpreter->SetCurrentModule(nullptr);
}

TEST_F(ScriptTreeTest, SettingProperties)
{
    interpreter->SetCurrentModule(b);
    Run("sp \"Model\" \"\"");
    EXPECT_STREQ("0", b->model);
    Run("setproperty Model 'Bugs/wasp' ignored");
    EXPECT_STREQ("Bugs/wasp", b->model);
    Run("sp \"Position\" 1 2 3");
    EXPECT_EQ(1.0f, b->position[0]);
    EXPECT_EQ(2.0f, b->position[1]);
    EXPECT_EQ(3.0f, b->position[2]);
    Run("sp Position");
    EXPECT_EQ(0.0f, b->position[0]);
    EXPECT_EQ(2.0f, b->position[1]);
    // A constant of the module's type replaces the number, also in a system command.
    Run("sp Speed 3");
    Run("sp Speed mipmapped");
    EXPECT_EQ(1.0f, b->speed);
    Run("sp Tag 7 8");
    EXPECT_EQ(8.0f, b->FindProperty("Tag")->GetValue(1));
    EXPECT_EQ(Lines{}, Logged());
    // A missing property is reported once per value.
    Run("sp Colour 1 2");
    EXPECT_EQ((Lines{"Cannot set property 'Colour'. Property not found.",
                  "Cannot set property 'Colour'. Property not found."}),
        Logged());
    // Setting "Name" renames the module in its parent.
    Run("sp Name c");
    EXPECT_EQ(b, a->FindChild("c"));
}

TEST_F(ScriptTreeTest, WritingModulesAsScript)
{
    cModule plain;
    EXPECT_STREQ("", plain.GetScript("", false));
    EXPECT_STREQ("sp \"Name\" \"Unnamed\"\r\n", plain.GetPropertyScript());

    b->speed = 0.1f;
    b->position[1] = -2.5f;
    b->LockProperty("Tag");
    // Sort keys order the lines: Speed (110), Model (100), then the key-0 properties in the order
    // the exchange sort leaves them.
    EXPECT_STREQ("sp \"Speed\" 0.1000000015\r\n"
                 "sp \"Model\" \"none\"\r\n"
                 "sp \"Position\" 0.0000000000 -2.5000000000 0.0000000000\r\n"
                 "sp \"Name\" \"b\"\r\n",
        b->GetPropertyScript());

    cModule helper, transient;
    helper.SetName("helper");
    transient.SetName("gone");
    helper.AddToGroup("Helpers");
    transient.SetTransient();
    // A camera is only ever made by code; the type is set as its class would.
    struct cCamera : cModule
    {
        cCamera() { type = "CAMERA"; }
    } realCamera;
    for (cModule* child : {static_cast<cModule*>(&realCamera), &helper, &transient})
        a->AttachChild(child);
    EXPECT_STREQ("\tsp \"Speed\" 1.0000000000\r\n"
                 "\tsp \"Model\" \"none\"\r\n"
                 "\tsp \"Position\" 0.0000000000 0.0000000000 0.0000000000\r\n"
                 "\tsp \"Tag\" 0.0000000000\r\n"
                 "\r\n"
                 "\t> \"b\"\r\n"
                 "\t\tsp \"Speed\" 0.1000000015\r\n"
                 "\t\tsp \"Model\" \"none\"\r\n"
                 "\t\tsp \"Position\" 0.0000000000 -2.5000000000 0.0000000000\r\n"
                 "\t\t<\r\n"
                 "\r\n",
        a->GetScript("\t", true));
    EXPECT_STREQ("", transient.GetScript("", true));
    for (cModule* child : {static_cast<cModule*>(&realCamera), &helper, &transient})
        a->RemoveChild(child);
}

TEST_F(ScriptTreeTest, ATreeWrittenAsScriptRunsBackToTheSameTree)
{
    cThing* deep = new cThing("deep");
    b->AttachChild(deep);
    b->model = "Bugs/ant";
    b->speed = 0.1f;
    deep->position[0] = 1.0f;
    deep->position[1] = -2.5f;
    deep->position[2] = 1e-7f;
    t->model = "a b, c";
    t->FindProperty("Tag")->SetValue(3.25f, 0);
    const cString written = root->GetScript("", true);

    // The same tree with default values under a second root, filled by running the text.
    cModule copyRoot;
    cThing copyA("a", "ATHING"), copyB("b"), copyT("t"), copyDeep("deep");
    copyRoot.AttachChild(&copyA);
    copyRoot.AttachChild(&copyT);
    copyA.AttachChild(&copyB);
    copyB.AttachChild(&copyDeep);
    WriteDataFile("tree.zsc", static_cast<const char*>(written));
    interpreter->RunFile("tree", &copyRoot);
    EXPECT_EQ(Lines{}, Logged());
    EXPECT_STREQ(written, copyRoot.GetScript("", true));
    EXPECT_STREQ("Bugs/ant", copyB.model);
    EXPECT_EQ(0.1f, copyB.speed);
    EXPECT_EQ(-2.5f, copyDeep.position[1]);
    EXPECT_STREQ("a b, c", copyT.model);
    EXPECT_EQ(3.25f, copyT.FindProperty("Tag")->GetValue(0));
    EXPECT_EQ((std::vector<std::string>{"a", "t"}), NamesOf(copyRoot.GetChildren()));
    EXPECT_EQ(root, interpreter->GetCurrentModule());

    copyB.RemoveChild(&copyDeep);
    copyA.RemoveChild(&copyB);
    copyRoot.RemoveChild(&copyA);
    copyRoot.RemoveChild(&copyT);
    b->RemoveChild(deep);
    delete deep;
}

} // namespace
