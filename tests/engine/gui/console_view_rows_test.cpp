// The console view's rows: which log lines stand where, their prefixes, the input row, the colours,
// and the limits on a row's length and on all rows together.
#include "TextTestSupport.h"

#include "engine/gui/ConsoleViewRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

class ConsoleViewRowsTest : public ::testing::Test
{
protected:
    void SetUp() override { console.Init(); }

    // The rows laid out, by row number, read back from the quads' cells; quads must follow each other
    // by 0.7 of the character width.
    std::map<int, std::string> Rows(int rows, const cString* input)
    {
        ConsoleViewRows::Build(console, rows, input, look, &model);
        std::map<int, std::string> texts;
        for (const cReadQuad& quad : ReadQuads(model))
        {
            const int row = static_cast<int>(quad.topLeft.y / look.charHeight + 0.5f);
            std::string& text = texts[row];
            EXPECT_NEAR(quad.topLeft.x, text.size() * look.charWidth * 0.7f, 1e-3f);
            EXPECT_NEAR(quad.topRight.x - quad.topLeft.x, look.charWidth, 1e-3f);
            EXPECT_FLOAT_EQ(quad.bottomLeft.y - quad.topLeft.y, look.charHeight);
            text += static_cast<char>(CellOf(quad, ConsoleViewRows::CellsPerRow));
        }
        return texts;
    }

    cConsole console;
    cConsoleLook look;
    cModel model;
};

TEST_F(ConsoleViewRowsTest, ThreeLogLinesStandDirectlyAboveTheInputRowOldestFirst)
{
    console.Print(0, "first", "", "");
    console.Print(2, "second", "Zarn", "");
    console.Print(4, "third", "Camera", "CAMERA");
    const cString input = ConsoleViewRows::InputText("World", "GAMEWORLD", "echo", true);
    const std::map<int, std::string> rows = Rows(ConsoleViewRows::OpenRows, &input);
    const std::map<int, std::string> expected = {
        {13, "first"},
        {14, "Zarn: Warning: second"},
        {15, "Camera[CAMERA]: Error: third"},
        {16, "World[GAMEWORLD]>echo_"},
    };
    EXPECT_EQ(rows, expected);

    // Closed, the four rows show the last four lines (here one is empty) and no input.
    const std::map<int, std::string> closed = Rows(ConsoleViewRows::ClosedRows, nullptr);
    EXPECT_EQ(closed, (std::map<int, std::string>{{1, "first"}, {2, "Zarn: Warning: second"}, {3, "Camera[CAMERA]: Error: third"}}));
}

TEST_F(ConsoleViewRowsTest, GlyphsFadeFromTheTopColourToTheBottomColourAndSampleByteCells)
{
    look.topColor = 0x00808080u;
    look.bottomColor = 0xFFFFFFFFu;
    const cString input = "\xE9~";
    ConsoleViewRows::Build(console, ConsoleViewRows::OpenRows, &input, look, &model);
    const std::vector<cReadQuad> quads = ReadQuads(model);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].topLeft.color, 0x00808080u);
    EXPECT_EQ(quads[0].topRight.color, 0x00808080u);
    EXPECT_EQ(quads[0].bottomLeft.color, 0xFFFFFFFFu);
    EXPECT_EQ(quads[0].bottomRight.color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(quads[0].topLeft.u, 9.0f / 16);  // byte E9 taken unsigned: column 9, row 14
    EXPECT_FLOAT_EQ(quads[0].topLeft.v, 14.0f / 16);
    EXPECT_FLOAT_EQ(quads[0].bottomRight.u, 10.0f / 16);
    EXPECT_FLOAT_EQ(quads[0].bottomRight.v, 15.0f / 16);
    EXPECT_EQ(model.GetIndexCount(0), 12);
}

TEST_F(ConsoleViewRowsTest, LongRowsAreCutAt243CharactersAndAllRowsHoldAtMost2047)
{
    const std::string longLine(300, 'x');
    console.Print(0, longLine.c_str(), "", "");
    std::map<int, std::string> rows = Rows(ConsoleViewRows::ClosedRows, nullptr);
    EXPECT_EQ(rows[3], std::string(243, 'x'));

    for (int i = 0; i < 20; ++i)
        console.Print(0, longLine.c_str(), "", "");
    const cString input = "typed";
    rows = Rows(ConsoleViewRows::OpenRows, &input);
    // Eight full rows take 1944 glyphs; a ninth would pass 2047, so later rows are skipped, but the
    // short input row still fits.
    EXPECT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[7], std::string(243, 'x'));
    EXPECT_EQ(rows.count(8), 0u);
    EXPECT_EQ(rows[16], "typed");
    EXPECT_EQ(model.GetVertexCount(), 4 * (8 * 243 + 5));
}

} // namespace
