// The resource manager's script commands: sizes and words, channel copies, refused arguments that
// touch nothing, missing textures, and the editor's material list.
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

TEST_F(ResourceTest, CreateTextureTruncatesItsSizeAndTakesTheDefaultWords)
{
    // The single size serves as width and height, and its fraction is cut off, not rounded: 100.9
    // gives 100. The words left out become argb32-like A8R8G8B8, mipmapped and no channel data.
    Run("CreateTexture x 100.9");
    cTexture* x = Texture("x");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(100, x->GetWidth());
    EXPECT_EQ(100, x->GetHeight());
    EXPECT_EQ(TextureFormat::A8R8G8B8, x->GetFormat());
    EXPECT_EQ(TextureKind::Mipmapped, x->GetKind());
    EXPECT_FALSE(x->HasChannelData());
    EXPECT_EQ(static_cast<cModule*>(x), manager->FindChild("x"));

    Run("CreateTexture alpha 4 a8 normal 1");
    EXPECT_EQ(TextureFormat::A8, Texture("alpha")->GetFormat());
    EXPECT_EQ(TextureKind::Normal, Texture("alpha")->GetKind());
    EXPECT_TRUE(Texture("alpha")->HasChannelData());
}

TEST_F(ResourceTest, CopyChannelWritesTheSourceGreyIntoTheDestinationAlpha)
{
    Run("CreateTexture dst 4");
    Run("CreateTexture src 4");
    Run("ClearTexture src FF306090");
    Run("ClearTexture dst 00000000");
    Run("CopyChannel dst a src c");
    // The source c is the mean of red, green and blue: (48 + 96 + 144) / 3 = 96, and 96 / 256 =
    // 0.375. Any index would do, as ClearTexture fills the whole texture evenly.
    EXPECT_FLOAT_EQ((0x30 + 0x60 + 0x90) / 3.0f / 256.0f, Texture("dst")->GetChannelPlane(TextureChannel::A)[5]);
    EXPECT_EQ(0.0f, Texture("dst")->GetChannelPlane(TextureChannel::R)[5]);

    Run("ClearChannel dst all 0.5");
    EXPECT_EQ(0.5f, Texture("dst")->GetChannelPlane(TextureChannel::G)[0]);
    // For ClearChannel, "all" leaves alpha out: it keeps the 0.375 copied above while green
    // becomes 0.5.
    EXPECT_FLOAT_EQ(0.375f, Texture("dst")->GetChannelPlane(TextureChannel::A)[0]);
    EXPECT_EQ(Lines({}), TakeLines(3));
}

TEST_F(ResourceTest, WordsAndSizesOutsideTheirFieldAreRefusedAndTouchNothing)
{
    // The final 1 keeps channel data, which the loop reads back as proof that nothing was written:
    // alpha 0x80 is 128 / 256 = 0.5.
    Run("CreateTexture keep 8 argb32 normal 1");
    Run("CreateTexture src 8");
    cTexture* keep = Texture("keep");
    Run("ClearTexture keep 80808080");
    console.Clear();
    const char* lines[] = {
        "CreateTexture keep 64 bogus",        "CreateTexture keep 64 temporary",  "CreateTexture keep 64 argb32 bogus",
        "CreateTexture keep 0",               "CreateTexture keep -5",            "CreateTexture keep 99999",
        "LoadTexture keep bogus",             "CopyTexture keep src bogus",       "CopyChannel keep bogus src a",
        "CopyChannel keep a src -1",          "CopyChannel keep a src a sharp",   "ClearChannel keep bogus 1",
    };
    for (const char* line : lines)
    {
        Run(line);
        // A replaced texture would leave keep dangling, so this check has to stop the test before
        // the lines below read through the pointer.
        ASSERT_EQ(keep, Texture("keep")) << line;
        EXPECT_EQ(8, keep->GetWidth()) << line;
        EXPECT_EQ(0.5f, keep->GetChannelPlane(TextureChannel::A)[0]) << line;
        // Taking the lines each round ties exactly one message to each refused command.
        EXPECT_EQ(1u, TakeLines(3).size()) << line;
    }
}

TEST_F(ResourceTest, TextureCommandsReportEachMissingTexture)
{
    Run("CopyTexture gone lost");
    Run("ClearTexture gone");
    // CopyTexture looks up both names before giving up, so two commands give three lines.
    EXPECT_EQ(Lines({"'Texture 'gone' not found. ", "'Texture 'lost' not found. ", "'Texture 'gone' not found. "}),
              TakeLines(3));
    Run("Spawn g noise");
    EXPECT_EQ(Lines({"ResourceManager: Cannot spawn generator. Generator class 'noise' not found."}), TakeLines(3));
    EXPECT_EQ(nullptr, Texture("gone"));
}

TEST_F(ResourceTest, MaterialListNamesEveryRegisteredMaterialInRegistryOrder)
{
    std::string presets;
    for (const std::string& name : MaterialNames())
        presets += name + "\r\n";
    EXPECT_EQ(presets, static_cast<const char*>(manager->GetMaterialList()));
    EXPECT_EQ(0, presets.find("SYSTEM/blended\r\nSYSTEM/blendedgui\r\n"));

    Run("CreateMaterial A/first");
    // Registry order goes by name, not by creation: "A" sorts before "SYSTEM", so the newest
    // material leads the list.
    EXPECT_EQ("A/first\r\n" + presets, static_cast<const char*>(manager->GetMaterialList()));
    manager->DestroyAllMaterials(false);
    // An empty registry must give an empty string and not null, which std::string cannot be built
    // from.
    EXPECT_EQ("", std::string(manager->GetMaterialList()));
}

} // namespace
