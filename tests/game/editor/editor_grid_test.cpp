// The editor grid: the two grids the editor spawns, the properties read back from the model, the
// colour texts, the values that would break the mesh, and grids left out of a saved world.
#include "EditorTestWorld.h"

#include "engine/render/Grid.h"
#include "game/editor/Grid.h"

#include <cmath>

namespace
{

// Tests that look at the mesh go through LinesOf, which rebuilds the grid's model and reduces its
// vertices to a line count, the two outermost offsets and the highlighted lines, so that
// expectations can be written as plain numbers.
class EditorGridTest : public EditorTestWorld
{
protected:
    // Lines parallel to y: the x offsets and colours of the first half of the vertices.
    struct cLines
    {
        // Lines in one direction only; a grid of Size n gives 2n + 1 of them, one through the
        // centre and n on either side.
        int count;
        float first, last;
        std::vector<int> highlighted; // offset indices from the centre
    };

    static cLines LinesOf(cGrid* grid)
    {
        // A changed property only marks the model for a rebuild, so without this call the vertices
        // would still be those of the old values.
        grid->Rebuild();
        cLines lines{grid->GetVertexCount() / 4, 0.0f, 0.0f, {}};
        const cColorVertex* v = Vertices(grid);
        // An empty mesh has no v[0] to read.
        if (lines.count == 0)
            return lines;
        lines.first = v[0].x;
        lines.last = v[lines.count - 1].x;
        // Turns a vertex index into a signed one: with 51 lines n is 25, so i = 0 becomes -25 and
        // i = 25 the centre line, 0.
        const int n = (lines.count - 1) / 2;
        for (int i = 0; i < lines.count; ++i)
        {
            // A vertex must carry one of the grid's two colours; any third colour fails the
            // calling test here.
            if (v[i].color == grid->GetColorHighlight())
                lines.highlighted.push_back(i - n);
            else
                EXPECT_EQ(grid->GetColor(), v[i].color);
        }
        return lines;
    }
};

} // namespace

TEST_F(EditorGridTest, TheEditorsTwoGridsHaveTheirSizesSpacingsAndColours)
{
    LoadSampleWorld();
    Run("EditMode 1");
    ASSERT_NE(nullptr, editor->GetMainGrid());
    ASSERT_NE(nullptr, editor->GetSupportGrid());

    const cLines main = LinesOf(editor->GetMainGrid()->GetModel());
    EXPECT_EQ(51, main.count);
    EXPECT_FLOAT_EQ(-250.0f, main.first);
    EXPECT_FLOAT_EQ(250.0f, main.last);
    EXPECT_EQ((std::vector<int>{-25, -20, -15, -10, -5, 0, 5, 10, 15, 20, 25}), main.highlighted);
    EXPECT_EQ(0xFF505050u, editor->GetMainGrid()->GetModel()->GetColorHighlight());

    ceGrid* support = editor->GetSupportGrid();
    const cLines lines = LinesOf(support->GetModel());
    EXPECT_EQ(101, lines.count);
    EXPECT_FLOAT_EQ(-50.0f, lines.first);
    EXPECT_FLOAT_EQ(50.0f, lines.last);
    // Every fifth line from -50 to 50 makes 21.
    EXPECT_EQ(21u, lines.highlighted.size());
    EXPECT_EQ(0xFF202050u, support->GetModel()->GetColor());
    EXPECT_EQ(0xFF404060u, support->GetModel()->GetColorHighlight());
    EXPECT_STREQ("ff202050", support->GetStringProperty("Color"));
    EXPECT_STREQ("ff404060", support->GetStringProperty("ColorHighlight"));
    EXPECT_TRUE(support->IsInGroup("Helpers"));
    EXPECT_TRUE(support->IsInGroup("PhysicsEntities"));
    EXPECT_TRUE(support->IsGlobal());
}

TEST_F(EditorGridTest, PropertiesReadBackWhatTheModelHolds)
{
    LoadSampleWorld();
    auto* grid = static_cast<ceGrid*>(world->SpawnEntity("G", "GRID"));
    ASSERT_NE(nullptr, grid);
    EXPECT_STREQ("ff303030", grid->GetStringProperty("Color"));
    EXPECT_EQ(25.0f, grid->GetProperty("Size"));
    EXPECT_EQ(10.0f, grid->GetProperty("Spacing"));
    EXPECT_EQ(5.0f, grid->GetProperty("HighlightEvery"));

    // The fraction is cut off, not rounded: 2.9 reads back as 2.
    grid->SetProperty("Size", 2.9f);
    EXPECT_EQ(2.0f, grid->GetProperty("Size"));
    // Has to be checked before LinesOf, whose rebuild comes next.
    EXPECT_TRUE(grid->GetModel()->NeedsRebuild());
    grid->SetProperty("HighlightEvery", 1.0f);
    EXPECT_EQ((std::vector<int>{-2, -1, 0, 1, 2}), LinesOf(grid->GetModel()).highlighted);

    // Position and Name go to the body like any other.
    grid->SetProperty("Position", 7.0f, 0);
    EXPECT_EQ(7.0f, grid->GetPosition().x);
    grid->SetStringProperty("Name", "Ground");
    EXPECT_EQ(grid, Entity("Ground"));
}

TEST_F(EditorGridTest, ColourTextsAreReadAsHexadecimal)
{
    // Leading blanks and a 0x prefix are skipped, and reading stops at the first character that is
    // no hexadecimal digit, so "12zz" gives 0x12 and "-5" gives 0. Nine digits give FFFFFFFF even
    // for "000000001", so the number of digits decides and not the value.
    const struct
    {
        const char* text;
        std::uint32_t color;
    } cases[] = {
        {"FF202050", 0xFF202050u}, {"  ff10", 0xFF10u},          {"0xFF00FF00", 0xFF00FF00u},
        {"0X1a", 0x1Au},           {"123456789", 0xFFFFFFFFu},   {"000000001", 0xFFFFFFFFu},
        {"", 0u},                  {"zz", 0u},                   {"12zz", 0x12u},
        {"-5", 0u},                {"0x", 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color, ceGrid::ParseColor(c.text)) << '"' << c.text << '"';
}

TEST_F(EditorGridTest, ValuesFromEditorLinesThatWouldBreakTheMeshDrawSafely)
{
    LoadSampleWorld();
    Run("EditMode 1");
    // The "sep" lines below act on the selected entity.
    Run("SelectEntity MainGrid");
    ceGrid* grid = editor->GetMainGrid();
    // The rows build on each other, as one grid takes them in order: HighlightEvery stays at -3
    // from the third row on, which is why the later rows highlight the centre line alone. Sizes
    // beyond the limit are cut to MaxSize. Both -3 and nan leave one line, but only the negative
    // size hides the grid, and the row after it shows that a valid size brings it back.
    const struct
    {
        const char* line;
        int lines;
        bool visible;
        std::vector<int> highlighted;
    } cases[] = {
        {"sep Size 2", 5, true, {-2, 0, 2}},
        {"sep HighlightEvery 0", 5, true, {0}},
        {"sep HighlightEvery -3", 5, true, {0}},
        {"sep Size 100000", 2 * cGrid::MaxSize + 1, true, {0}},
        {"sep Size -3", 1, false, {0}},
        {"sep Size 1e30", 2 * cGrid::MaxSize + 1, true, {0}},
        {"sep Size nan", 1, true, {0}},
    };
    // Set before the first row, where Size 2 gives the indices -2 to 2 and every second one,
    // counted from the centre, is highlighted.
    Run("sep HighlightEvery 2");
    for (const auto& c : cases)
    {
        Run(c.line);
        const cLines lines = LinesOf(grid->GetModel());
        EXPECT_EQ(c.lines, lines.count) << c.line;
        EXPECT_EQ(c.visible, grid->GetModel()->IsVisible()) << c.line;
        EXPECT_EQ(c.highlighted, lines.highlighted) << c.line;
    }
}

TEST_F(EditorGridTest, ASavedWorldHoldsNoGrid)
{
    LoadSampleWorld();
    Run("EditMode 1");
    const std::string script = static_cast<const char*>(world->GetScript("", true));
    EXPECT_EQ(std::string::npos, script.find("MainGrid"));
    EXPECT_EQ(std::string::npos, script.find("SupportGrid"));
    // An ordinary entity must be in the script, or an empty one would pass the two checks above.
    EXPECT_NE(std::string::npos, script.find("WayPoint0"));
}
