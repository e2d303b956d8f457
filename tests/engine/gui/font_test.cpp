// Fonts: the glyph advances read from ".zfm" files of every length, and the font texture that the
// resource manager keeps for good.
#include "engine/render/ResourceTestSupport.h"

#include "engine/gui/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A metrics file of `size` bytes in which glyph i has the advance (i mod 64) / 64, as far as it goes.
std::string Metrics(int size)
{
    std::string bytes;
    for (int i = 0; int(bytes.size()) < size; ++i)
    {
        bytes += static_cast<char>(i % 64);
        bytes += '\0';
    }
    bytes.resize(size_t(size));
    return bytes;
}

using FontTest = ResourceTest;

TEST_F(FontTest, AdvancesComeFromAsMuchOfTheMetricsFileAsThereIs)
{
    struct Case
    {
        int size;
        int lastGlyphRead; // -1: none
    };
    const Case cases[] = {{2048, 1023}, {4096, 1023}, {1000, 499}, {1001, 499}, {1, -1}, {0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        WriteFile("Data/FontMetrics/test.zfm", Metrics(c.size));
        cFont font;
        ASSERT_TRUE(font.Load("test"));
        for (int glyph : {0, 1, 63, 130, 499, 500, 1023})
        {
            const float expected = glyph <= c.lastGlyphRead ? float(glyph % 64) / 64.0f : 1.0f;
            EXPECT_FLOAT_EQ(font.GetAdvance(glyph), expected) << "glyph " << glyph;
        }
        EXPECT_EQ(font.GetAdvance(-1), 0.0f);
        EXPECT_EQ(font.GetAdvance(1024), 0.0f);
    }
}

TEST_F(FontTest, TheTextureIsPermanentAndUnmanagedAndMissingFilesLeaveAUsableFont)
{
    WriteFile("Data/Textures/Fonts/menu.ztx", TextureFile(2, 2, 2, 2, std::vector<std::uint8_t>(16, 0xFF)));
    cFont font;
    ASSERT_TRUE(font.Load("menu"));
    EXPECT_EQ(font.GetName(), "menu");
    ASSERT_NE(font.GetTexture(), nullptr);
    EXPECT_EQ(font.GetTexture(), Texture("Fonts/menu"));
    EXPECT_TRUE(font.GetTexture()->IsPermanent());
    EXPECT_FALSE(font.GetTexture()->IsManaged());
    EXPECT_EQ(font.GetTexture()->GetPictureWidth(), 2);
    manager->FreeUnused();
    EXPECT_EQ(Texture("Fonts/menu"), font.GetTexture()) << "FreeUnused keeps fonts";
    EXPECT_FLOAT_EQ(font.GetAdvance(65), 1.0f) << "no metrics file";

    // A second font of the name shares the texture: reloading the file would replace it under the
    // texts already drawing with it.
    cFont again;
    ASSERT_TRUE(again.Load("menu"));
    EXPECT_EQ(again.GetTexture(), font.GetTexture());
    EXPECT_EQ(Texture("Fonts/menu"), font.GetTexture());

    cFont missing;
    ASSERT_TRUE(missing.Load("nothing"));
    EXPECT_NE(missing.GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(missing.GetAdvance(0), 1.0f);
}

TEST_F(FontTest, GeneratedFontsCoverEveryNameAskedForAndTheTableCells)
{
    for (const char* name : {"system", "menufont_01", "menufont_02"})
        for (const char* suffix : {"", "_cn", "_lowres_cn"})
        {
            const std::string base = std::string(ZARN_RUN_DATA) + "/";
            const std::string font = std::string(name) + suffix;
            EXPECT_EQ(std::filesystem::file_size(base + "FontMetrics/" + font + ".zfm"), 2048u) << font;
            EXPECT_TRUE(std::filesystem::exists(base + "Textures/Fonts/" + font + ".ztx")) << font;
        }
    // The cells of the character table's glyphs 256 to 258 are drawn: their advances are their own.
    std::filesystem::copy(std::string(ZARN_RUN_DATA) + "/FontMetrics", folder + "/Data/FontMetrics");
    cFont font;
    font.Load("menufont_01_cn");
    for (int glyph : {int('A'), int('i'), 256, 257, 258})
    {
        EXPECT_GT(font.GetAdvance(glyph), 0.1f) << glyph;
        EXPECT_LT(font.GetAdvance(glyph), 1.0f) << glyph;
    }
    EXPECT_LT(font.GetAdvance('i'), font.GetAdvance('W'));
}

} // namespace
