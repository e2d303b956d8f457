// The editor's replies as the external editor receives them, byte for byte: the handle tree, the
// creatable classes, the material list before every property block, the property groups of the
// current entity and the rest of the selection, the picture of the render target with its rows
// packed whatever the lock's pitch, and blocks far larger than the old 131,008-byte limit arriving
// whole.
#include "EditorTestWorld.h"

#include "engine/render/ResourceManager.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace
{

const std::string DirectTree = "Flower0\r\nLight0\r\nMainGrid\r\nPlayer0\r\nRock\r\nStart0\r\nSupportGrid\r\n"
                               "WayPoint0\r\nWayPoint1\r\n";

class EditorRepliesTest : public EditorTestWorld
{
protected:
    // No render target until a test makes one.
    std::string StartScript() override { return ""; }

    // A line for the resource manager, as the editor's start script gives it.
    void RunOnResources(const std::string& line)
    {
        cModule::Execute(&headless.Game(), ("*/Renderer/ResourceManager/" + line).c_str());
    }

    // How many "image" blocks were sent so far, of any size.
    int CountImages()
    {
        Sent("");
        int count = 0;
        for (const cEditorBlock& block : headless.Editor()->Blocks())
            count += block.name.rfind("image ", 0) == 0 ? 1 : 0;
        return count;
    }

    // One group of "entityproperties" as the external editor reads it.
    std::string Group(cModule* entity, const std::string& path)
    {
        return path + "\r\n" + static_cast<const char*>(entity->GetType()) + "\r\n" +
               static_cast<const char*>(entity->GetPropertyScript());
    }

    // The names of the blocks sent so far, console lines left out.
    std::vector<std::string> BlockNames()
    {
        Sent("");
        std::vector<std::string> names;
        for (const cEditorBlock& block : headless.Editor()->Blocks())
        {
            if (block.name != "consoleoutput")
                names.push_back(block.name);
        }
        return names;
    }
};

} // namespace

TEST_F(EditorRepliesTest, AnEmptyTreeGoesOutBeforeTheStartAndEveryLaterTreeListsTheHandlesInCreationOrder)
{
    const std::vector<std::string> atStart = BlockNames();
    ASSERT_EQ(2u, atStart.size());
    EXPECT_EQ("treedata", atStart[0]);
    EXPECT_EQ("start", atStart[1]);
    EXPECT_EQ("", Sent("treedata")[0].payload) << "a name field of 64 bytes and nothing after it";

    LoadSampleWorld();
    Run("EditMode 1");
    EXPECT_EQ(DirectTree, LastSent("treedata"));

    // A child below "Rock": its line "Rock|Pebble" comes after every handle made before it.
    auto* pebble = new cBody();
    pebble->SetName("Pebble");
    Entity("Rock")->AttachChild(pebble);
    Run("sp View_SubObjects 1");
    const std::string tree = LastSent("treedata");
    EXPECT_EQ(DirectTree, tree.substr(0, DirectTree.size()));
    EXPECT_NE(std::string::npos, tree.find("\r\nRock|Pebble\r\n", DirectTree.size() - 2));
    std::string expected;
    for (const std::string& name : HandleNames())
        expected += name.substr(3) + "\r\n";
    EXPECT_EQ(expected, tree);

    Run("EditMode 0");
    EXPECT_EQ("", LastSent("treedata"));
}

TEST_F(EditorRepliesTest, TheCreatableClassesAreThePrototypesInNameOrderWithoutTheEditorsAndWorldsOwn)
{
    LoadSampleWorld();
    Run("FunctionMode fm_create");
    EXPECT_EQ("BUG\r\nESSENCE\r\nFLOWER\r\nGAMEGIZMO\r\nLIGHT\r\nNECTAR\r\nPLAYER\r\nPROJECTILE\r\nSTART\r\n"
              "STATIC\r\nWAYPOINT\r\n",
              LastSent("entitytypelist"));
    Run("FunctionMode fm_move");
    EXPECT_EQ(1, CountSent("entitytypelist")) << "only fm_create sends the classes";
}

TEST_F(EditorRepliesTest, PropertiesFollowTheMaterialListWithTheCurrentEntityFirstThenTheOthersInNameOrder)
{
    LoadSampleWorld();
    Run("EditMode 1");

    // Nothing selected: the world's group alone, its first line the world's own name.
    Run("SendSelectInfo");
    std::vector<std::string> names = BlockNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ("materiallist", names[names.size() - 2]);
    EXPECT_EQ("entityproperties", names.back());
    EXPECT_EQ(std::string(static_cast<const char*>(g_resourceManager->GetMaterialList())), LastSent("materiallist"));
    EXPECT_EQ(Group(world, "GameWorld"), LastSent("entityproperties"));

    // Three selected, WayPoint1 current: its group first, then Flower0 and WayPoint0, each after "***".
    Run("SelectEntity WayPoint1");
    cSearchList& selection = const_cast<cSearchList&>(editor->GetSelection());
    selection.Add(Handle("EO_WayPoint0"));
    selection.Add(Handle("EO_Flower0"));
    Run("SendSelectInfo");
    const std::string groups = LastSent("entityproperties");
    EXPECT_EQ(Group(Entity("WayPoint1"), "WayPoint1") + "***\r\n" + Group(Entity("Flower0"), "Flower0") + "***\r\n" +
                  Group(Entity("WayPoint0"), "WayPoint0"),
              groups);
    EXPECT_EQ(0u, groups.find("WayPoint1\r\nWAYPOINT\r\n"));
    EXPECT_NE(std::string::npos, groups.find("sp \"Position\" 20.0000000000 0.0000000000 0.0000000000\r\n")) << groups;
    EXPECT_EQ(CountSent("materiallist"), CountSent("entityproperties")) << "one list before every property block";

    // A deeper entity's first line is its path with "/".
    auto* pebble = new cBody();
    pebble->SetName("Pebble");
    Entity("Rock")->AttachChild(pebble);
    Run("sp View_SubObjects 1");
    Run("SelectEntity Rock|Pebble");
    EXPECT_EQ(Group(pebble, "Rock/Pebble"), LastSent("entityproperties"));
}

TEST_F(EditorRepliesTest, ASelectionFarAboveTheOldBlockLimitArrivesWhole)
{
    LoadSampleWorld();
    for (int i = 0; i < 1200; ++i)
        world->SpawnEntity("Marker", "WAYPOINT");
    Run("EditMode 1");
    Run("SelectEntity WayPoint0");
    cSearchList& selection = const_cast<cSearchList&>(editor->GetSelection());
    for (cEditorObject* handle : editor->GetEditorObjects())
    {
        if (!selection.Contains(handle))
            selection.Add(handle);
    }
    Run("SendSelectInfo");

    std::string expected = Group(Entity("WayPoint0"), "WayPoint0");
    for (int i = 0; i < selection.GetCount(); ++i)
    {
        cBody* entity = static_cast<cEditorObject*>(selection.GetAt(i))->GetTarget();
        if (entity != Entity("WayPoint0"))
            expected += "***\r\n" + Group(entity, static_cast<const char*>(entity->GetName()));
    }
    ASSERT_GT(expected.size(), 131008u);
    const std::string received = LastSent("entityproperties");
    EXPECT_EQ(expected.size(), received.size());
    EXPECT_TRUE(expected == received) << "the block is neither cut nor changed";
}

TEST_F(EditorRepliesTest, TheScreenIsTheRenderTargetsPixelsAndNothingWithoutItOrWhileAWorldLoads)
{
    Run("GetScreen");
    EXPECT_EQ(0, CountImages()) << "no material";
    RunOnResources("CreateMaterial SYSTEM/RenderTarget");
    Run("GetScreen");
    EXPECT_EQ(0, CountImages()) << "no texture \"input\"";
    RunOnResources("CreateTexture SYSTEM/RenderTarget/input 64 argb32 normal");
    RunOnResources("ClearTexture SYSTEM/RenderTarget/input FF00FF00");

    Run("GetScreen");
    const std::vector<cEditorBlock> images = Sent("image 64 64");
    ASSERT_EQ(1u, images.size());
    ASSERT_EQ(16384u, images[0].payload.size());
    // Blue, green, red, alpha of FF00FF00, pixel after pixel.
    std::string pixels;
    for (int i = 0; i < 64 * 64; ++i)
        pixels += std::string("\x00\xFF\x00\xFF", 4);
    EXPECT_TRUE(pixels == images[0].payload);

    // While the load screen is up, nothing.
    cModule::Execute(&headless.Game(), "LoadWorld editortest");
    for (int i = 0; i < 400 && headless.Game().GetFadeState() != cGame::fs_loading; ++i)
        headless.RunFrames(1, 0.05f);
    ASSERT_EQ(cGame::fs_loading, headless.Game().GetFadeState());
    Run("GetScreen");
    EXPECT_EQ(1, CountImages());
    ASSERT_TRUE(headless.FinishJobs());
}

TEST(EditorImageRowsTest, RowsArePackedByTheLocksPitch)
{
    // Two rows of three 4-byte pixels; with a pitch of 16 each row is followed by 4 bytes of padding.
    unsigned char padded[32];
    for (int i = 0; i < 32; ++i)
        padded[i] = static_cast<unsigned char>(i);
    cTextureImage image;
    image.width = 3;
    image.height = 2;
    image.bytesPerPixel = 4;
    image.pitch = 16;
    image.bits = padded;
    cArray<char> packed;
    cEditor::PackRows(image, &packed);
    ASSERT_EQ(24, packed.GetCount());
    EXPECT_EQ(0, std::memcmp(packed.GetData(), padded, 12));
    EXPECT_EQ(0, std::memcmp(packed.GetData() + 12, padded + 16, 12));

    // A pitch of exactly one row takes the bytes unchanged.
    image.pitch = 12;
    cEditor::PackRows(image, &packed);
    ASSERT_EQ(24, packed.GetCount());
    EXPECT_EQ(0, std::memcmp(packed.GetData(), padded, 24));

    image.bits = nullptr;
    cEditor::PackRows(image, &packed);
    EXPECT_EQ(0, packed.GetCount());
}
