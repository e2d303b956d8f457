// The module tree: naming and the counting-up rename among siblings, paths, searches, child iteration,
// who owns what when a module is deleted, and group membership by identity.
#include "ModuleTestSupport.h"

#include "engine/core/Property.h"

namespace
{

cModule* Child(const cModule& module, int i)
{
    return static_cast<cModule*>(module.GetChildren().GetAt(i));
}

TEST(ModuleTest, NewModuleIsAnUnnamedPersistentPlainModule)
{
    cModule module;
    EXPECT_STREQ("Unnamed", module.GetName());
    EXPECT_STREQ("UNKNOWN", module.GetType());
    EXPECT_TRUE(module.IsPersistent());
    EXPECT_EQ(nullptr, module.GetParent());
    ASSERT_EQ(1, module.GetProperties().GetCount());
    EXPECT_TRUE(module.HasStringProperty("Name"));
    EXPECT_STREQ("Unnamed", module.GetStringProperty("Name"));
    module.SetTransient();
    EXPECT_FALSE(module.IsPersistent());
}

TEST(ModuleTest, SiblingsOfOneNameAreCountedUpAndRenamingResorts)
{
    cModule first, second, third, zed;
    zed.SetName("Zed");
    cModule parent;
    for (cModule* child : {&first, &second, &zed, &third})
        parent.AttachChild(child);
    EXPECT_EQ((std::vector<std::string>{"Unnamed", "Unnamed1", "Unnamed2", "Zed"}), NamesOf(parent.GetChildren()));
    EXPECT_EQ(&parent, zed.GetParent());

    zed.SetName("Unnamed");
    EXPECT_STREQ("Unnamed3", zed.GetName());
    EXPECT_EQ(&zed, Child(parent, 3));

    // Attaching a child that is already there changes nothing.
    parent.AttachChild(&first);
    EXPECT_EQ(4, parent.GetChildren().GetCount());
    EXPECT_STREQ("Unnamed", first.GetName());

    // A removed child keeps its parent pointer, and renaming it does not bring it back.
    parent.RemoveChild(&second);
    EXPECT_EQ(&parent, second.GetParent());
    second.SetName("Unnamed");
    EXPECT_STREQ("Unnamed", second.GetName());
    EXPECT_EQ((std::vector<std::string>{"Unnamed", "Unnamed2", "Unnamed3"}), NamesOf(parent.GetChildren()));
}

class ModuleTreeTest : public testing::Test
{
protected:
    // a > b > c, a > x, b > x2 named "x" as well; children are declared first so the parents go first.
    void SetUp() override
    {
        for (auto [module, name] : {std::pair{&a, "A"}, {&b, "B"}, {&c, "C"}, {&x, "x"}, {&deepX, "x"}})
            module->SetName(name);
        a.AttachChild(&b);
        a.AttachChild(&x);
        b.AttachChild(&c);
        b.AttachChild(&deepX);
    }

    cModule c, deepX, x, b, a;
};

TEST_F(ModuleTreeTest, PathsRunFromBelowTheRootWithAnySeparator)
{
    struct Case
    {
        const cModule* module;
        const cModule* root;
        const char* separator;
        const char* path;
    };
    const Case cases[] = {
        {&c, nullptr, "/", "A/B/C"},
        {&c, nullptr, "\\", "A\\B\\C"},
        {&c, nullptr, "|", "A|B|C"},
        {&c, &a, "/", "B/C"},
        {&c, &b, "\\", "C"},
        {&a, nullptr, "/", "A"},
        {&c, &c, "/", "C"}, // the walk stops at the root, also when it is the module itself
    };
    for (const Case& test : cases)
        EXPECT_STREQ(test.path, test.module->GetPath(test.root, test.separator)) << test.path;
}

TEST_F(ModuleTreeTest, DescendantsAreFoundDepthFirstInNameOrder)
{
    EXPECT_EQ(&a, a.FindDescendant("A"));
    EXPECT_EQ(&c, a.FindDescendant("C"));
    // B's subtree is searched whole before A's later child of the same name.
    EXPECT_EQ(&deepX, a.FindDescendant("x"));
    EXPECT_EQ(nullptr, a.FindDescendant("y"));
    EXPECT_EQ(&x, a.FindChild("x"));
    EXPECT_EQ(nullptr, a.FindChild("C"));

    EXPECT_TRUE(a.IsAncestorOf(&c));
    EXPECT_TRUE(b.IsAncestorOf(&deepX));
    EXPECT_FALSE(b.IsAncestorOf(&x));
    EXPECT_FALSE(a.IsAncestorOf(&a));
}

TEST_F(ModuleTreeTest, ChildIterationAndKeyOrder)
{
    EXPECT_EQ(nullptr, c.GetNextChild(true));
    EXPECT_EQ(&b, a.GetNextChild(true));
    EXPECT_EQ(&x, a.GetNextChild(false));
    EXPECT_EQ(nullptr, a.GetNextChild(false));

    c.SetKey(0);
    deepX.SetKey(10);
    a.SortChildren(); // the whole subtree
    EXPECT_EQ(&c, Child(b, 0)); // name order is kept...
    cSearchList& children = const_cast<cSearchList&>(b.GetChildren());
    EXPECT_EQ(&deepX, children.GetIndexed(0)); // ...beside the descending key order
    EXPECT_EQ(&c, children.GetIndexed(1));
}

TEST(ModuleTest, DeletingAModuleLeavesItsChildrenAliveAndDetached)
{
    cTestScriptHost host;
    cModule* parent = ZNEW cModule;
    cModule* child = ZNEW cModule;
    parent->AttachChild(child);
    parent->RegisterProperty("Extra", 1, 2.0f);
    parent->AddToGroup("Helpers");
    cGroup* helpers = host.GetGroup("Helpers");
    delete parent;

    EXPECT_EQ(std::vector<const cModule*>{parent}, host.destroyed);
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_EQ(0, helpers->GetMembers().GetCount());
    child->SetName("Still here"); // no parent left to re-file in
    EXPECT_STREQ("Still here", child->GetName());
    delete child;
}

TEST(ModuleGroupTest, JoiningAndLeavingAGroup)
{
    cTestScriptHost host;
    cModule module;
    cGroup* helpers = module.AddToGroup("Helpers");
    ASSERT_NE(nullptr, helpers);
    EXPECT_EQ(helpers, module.AddToGroup("Helpers"));
    EXPECT_EQ(1, helpers->GetMembers().GetCount());
    EXPECT_TRUE(module.IsInGroup("Helpers"));
    EXPECT_FALSE(module.IsInGroup("Bugs"));

    module.RemoveFromGroup("Bugs");
    EXPECT_TRUE(module.IsInGroup("Helpers"));
    module.RemoveFromGroup("Helpers");
    EXPECT_FALSE(module.IsInGroup("Helpers"));
    EXPECT_EQ(0, helpers->GetMembers().GetCount());
}

TEST(ModuleGroupTest, MembersAreHeldByIdentityAndStayInNameOrder)
{
    cTestScriptHost host;
    cModule bugA, bugB, other, world;
    for (cModule* bug : {&bugA, &bugB})
    {
        bug->SetName("Bug");
        bug->AddToGroup("Bugs");
    }
    other.SetName("Bug0");
    other.AddToGroup("Bugs");
    const cSearchList& bugs = host.GetGroup("Bugs")->GetMembers();

    // Joining never renames: equal names stand side by side.
    EXPECT_EQ((std::vector<std::string>{"Bug", "Bug", "Bug0"}), NamesOf(bugs));

    // Attaching both to one parent counts the second one up; the group follows the new name.
    world.AttachChild(&bugA);
    world.AttachChild(&bugB);
    EXPECT_STREQ("Bug1", bugB.GetName());
    EXPECT_EQ((std::vector<std::string>{"Bug", "Bug0", "Bug1"}), NamesOf(bugs));
    EXPECT_EQ(&bugB, bugs.Find("Bug1"));

    // A renamed member is filed again, in its parent and in its group.
    other.SetName("Zebra");
    EXPECT_EQ((std::vector<std::string>{"Bug", "Bug1", "Zebra"}), NamesOf(bugs));
    EXPECT_EQ(&other, bugs.Find("Zebra"));

    // Removal is by identity, also among equal names.
    bugB.SetName("Bug"); // its sibling holds the name: counted up again
    EXPECT_STREQ("Bug1", bugB.GetName());
    world.RemoveChild(&bugA);
    bugA.SetParent(nullptr);
    bugA.SetName("Bug1");
    EXPECT_EQ((std::vector<std::string>{"Bug1", "Bug1", "Zebra"}), NamesOf(bugs));
    bugA.RemoveFromGroup("Bugs");
    EXPECT_EQ(&bugB, bugs.GetAt(0));
    EXPECT_EQ(2, bugs.GetCount());
    world.RemoveChild(&bugB);
}

TEST(ModuleGroupTest, AGroupDeletedFirstLeavesNoPointerInItsMembers)
{
    cTestScriptHost host;
    cModule module;
    module.AddToGroup("Nulls");
    host.DeleteGroup("Nulls");
    EXPECT_FALSE(module.IsInGroup("Nulls"));
}

TEST(ModuleGroupTest, WithoutAnInterpreterNoGroupIsJoined)
{
    cConsoleCapture log;
    cModule module;
    EXPECT_EQ(nullptr, module.AddToGroup("Bugs"));
    EXPECT_FALSE(module.IsInGroup("Bugs"));
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ(4, log.Lines()[0].level);
}

} // namespace
