// The text item: layout on refresh only when something changed, the font's texture and material on
// its glyph model, and colour fades that show and hide the text.
#include "engine/render/ResourceTestSupport.h"

#include "engine/gui/Font.h"
#include "engine/gui/Text.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"

#include "engine/gui/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Drives a cText through its setters, Refresh and Update, and reads the outcome from its glyph
// model, measured size, dirty flag and disabled flag. The fixture gives each test two loaded fonts
// and one text of 200 x 50 units that has no font yet. Setters and fades change what the text is
// laid out from, and the glyph model shows the change only after the next Refresh. A glyph takes
// four vertices, so the vertex count tells how many were laid out.
class TextTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it provides the working folder and the resource system that the
        // files and fonts below need.
        ResourceTest::SetUp();
        WriteFile("Data/Textures/Fonts/one.ztx", TextureFile(2, 2, 2, 2, std::vector<std::uint8_t>(16, 0xFF)));
        WriteFile("Data/Textures/Fonts/two.ztx", TextureFile(2, 2, 2, 2, std::vector<std::uint8_t>(16, 0x80)));
        one.Load("one");
        two.Load("two");
        text = new cText();
        text->SetSize(200.0f, 50.0f);
    }

    void TearDown() override
    {
        // The text goes while the base fixture's resources still exist. A test that deletes it
        // itself sets the pointer to null, and this delete then does nothing.
        delete text;
        ResourceTest::TearDown();
    }

    cFont one;
    cFont two;
    cText* text = nullptr;
};

TEST_F(TextTest, RefreshLaysOutTheTextInItsFontAndMeasuresIt)
{
    cModel* model = text->GetGlyphModel();
    EXPECT_EQ(text->GetType(), "TEXT");
    ASSERT_EQ(text->GetModelCount(), 1);
    EXPECT_EQ(text->GetModel(0), model);
    EXPECT_TRUE(text->IsDirty());

    text->SetText("abc");
    text->Refresh();
    EXPECT_EQ(model->GetVertexCount(), 0) << "without a font nothing is drawn";
    EXPECT_EQ(text->GetMeasuredWidth(), 0.0f);

    text->UseFont(&one);
    EXPECT_TRUE(text->IsDirty());
    // UseFont sets the texture and material on the model at once, without waiting for a Refresh.
    EXPECT_EQ(model->GetPartTexture(0, 0), one.GetTexture());
    ASSERT_NE(model->GetPartMaterial(0), nullptr);
    EXPECT_EQ(model->GetPartMaterial(0)->GetName(), "SYSTEM/blendedgui");
    text->SetStyle(0xFF00FF00u, 0, 10.0f, 20.0f, 0.0f, 0xFF0000FFu, 0.0f);
    text->Refresh();
    EXPECT_FALSE(text->IsDirty());
    // Three glyphs of four vertices make 12. Without spacing they measure 3 x 10 = 30 wide and one
    // line, 20, high.
    EXPECT_EQ(model->GetVertexCount(), 12);
    EXPECT_FLOAT_EQ(text->GetMeasuredWidth(), 30.0f);
    EXPECT_FLOAT_EQ(text->GetMeasuredHeight(), 20.0f);

    text->SetText("abc");
    EXPECT_FALSE(text->IsDirty()) << "the same text changes nothing";
    text->UseFont(&one);
    EXPECT_FALSE(text->IsDirty()) << "the same font changes nothing";
    text->SetColors(0xFF00FF00u, 0xFF0000FFu);
    EXPECT_FALSE(text->IsDirty()) << "the same colours change nothing";
    text->SetColors(0xFF00FF00u, 0xFF00FFFFu);
    EXPECT_TRUE(text->IsDirty()) << "a new bottom colour is laid out anew";
    text->UseFont(&two);
    EXPECT_EQ(model->GetPartTexture(0, 0), two.GetTexture());
    text->SetText("abcd");
    text->Refresh();
    EXPECT_EQ(model->GetVertexCount(), 16);
}

// A text takes no reference to a font's texture, which the resource manager does not manage, and so
// gives none back: changing fonts and deleting the text log nothing. A font texture that another user
// had the manager manage is allocated and released as any other.
TEST_F(TextTest, ATextReleasesOnlyTheFontTexturesItTookAReferenceTo)
{
    WriteFile("Data/Textures/Fonts/three.ztx", TextureFile(2, 2, 2, 2, std::vector<std::uint8_t>(16, 0x40)));
    cFont three;
    three.Load("three");
    // Makes the manager manage this texture before the text uses it, so that UseFont takes a
    // counted reference: the count is 1 while the text uses the font and 0 once it changes to
    // another.
    manager->GetTexture("Fonts/three", true);
    text->UseFont(&one);
    text->UseFont(&three);
    EXPECT_EQ(1, three.GetTexture()->GetAllocations().GetCount());
    text->UseFont(&two);
    EXPECT_EQ(0, three.GetTexture()->GetAllocations().GetCount());
    text->UseFont(&three);
    text->UseFont(&one);
    delete text;
    // Keeps TearDown from deleting the text a second time.
    text = nullptr;
    EXPECT_EQ(0, three.GetTexture()->GetAllocations().GetCount());
    EXPECT_EQ(std::vector<std::string>(), LinesOf("RESOURCEMANAGER", 3));
}

TEST_F(TextTest, AFadeToClearColoursHidesTheTextAtItsEndAndTheNextFadeShowsItAtOnce)
{
    text->SetColors(0xFFFFFFFFu, 0xFFFFFFFFu);
    text->FadeColors(0x00FFFFFFu, 0x00FFFFFFu, 1.0f);
    text->Update(0.5f, 0.5f);
    EXPECT_FALSE(text->IsDisabled());
    // Half of the 1 s fade has passed, so the colour is halfway between the start and the target.
    EXPECT_EQ(text->GetStyle().colors.top, LerpColor(0xFFFFFFFFu, 0x00FFFFFFu, 0.5f));
    EXPECT_TRUE(text->IsDirty());
    // The total is now 1.1 s, past the fade's end. The colours stop at the target, factor 1.0, and
    // do not run beyond it.
    text->Update(0.6f, 0.6f);
    EXPECT_TRUE(text->IsDisabled()) << "faded out after 1 s";
    EXPECT_EQ(text->GetStyle().colors.bottom, LerpColor(0xFFFFFFFFu, 0x00FFFFFFu, 1.0f));

    text->FadeColors(0xFFFF0000u, 0xFFFF0000u, 2.0f);
    // Only 0.01 s of 2 s has passed, so the colour is still almost clear. The text is shown
    // because a fade runs, not because it has become visible enough.
    text->Update(0.01f, 0.01f);
    EXPECT_FALSE(text->IsDisabled()) << "a fade shows the text from its first frame";
    text->Update(5.0f, 5.0f);
    EXPECT_FALSE(text->IsDisabled()) << "a fade to opaque colours keeps it shown";

    // Without a fade running, an update leaves a hidden text hidden.
    text->SetDisabled(true);
    // The 5 s update above finished the 2 s fade, so none is running here.
    text->Update(0.1f, 0.1f);
    EXPECT_TRUE(text->IsDisabled());
}


// A refresh lays a text out again only when something it is laid out from has changed: whatever
// changed, marked dirty or not, the glyphs are those of a new text made so at once.
TEST_F(TextTest, ARefreshAfterAnyChangeGivesTheGlyphsOfATextMadeThatWay)
{
    struct Case
    {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the other font is
        // passed as an argument.
        void (*change)(cText& text, cFont& other);
    };
    // Each change is applied to a text already laid out and to a new one. "nothing" covers a
    // second Refresh with no change between. In the width case, 15 units hold one glyph of 10, so
    // "abc" needs three lines.
    const Case cases[] = {
        {"nothing", [](cText&, cFont&) {}},
        {"the text", [](cText& t, cFont&) { t.SetText("abd"); }},
        {"the origin, which marks nothing dirty", [](cText& t, cFont&) { t.SetOrigin(cVector3(3.0f, -2.0f, 1.0f)); }},
        {"the width, which breaks the line", [](cText& t, cFont&) { t.SetSize(15.0f, 50.0f); }},
        {"lines going up", [](cText& t, cFont&) { t.SetYUp(); }},
        {"the spacing", [](cText& t, cFont&) { t.SetStyle(0xFF00FF00u, 0, 10.0f, 20.0f, 0.5f, 0xFF0000FFu, 0.0f); }},
        {"a fade's colours", [](cText& t, cFont&) {
             // Stops halfway through the fade, so the colours compared are blended ones. Both
             // texts start from the same style and therefore reach the same blend.
             t.FadeColors(0x80FFFFFFu, 0x80FFFFFFu, 1.0f);
             t.Update(0.5f, 0.5f);
         }},
        {"another font with other advances", [](cText& t, cFont& other) { t.UseFont(&other); }},
    };
    const unsigned char narrow[2 * cFont::GlyphCount] = {};
    // Gives the second font its own metrics, two bytes a glyph, so the last case changes the
    // metrics along with the texture.
    two.ReadMetrics(narrow, sizeof(narrow));
    for (const Case& c : cases)
    {
        // The common starting state. Both texts must pass through it, so that they can differ only
        // in when they were refreshed.
        auto make = [](cText& t, cFont& font) {
            t.SetSize(200.0f, 50.0f);
            t.UseFont(&font);
            t.SetStyle(0xFF00FF00u, 0, 10.0f, 20.0f, 0.0f, 0xFF0000FFu, 0.0f);
            t.SetText("abc");
        };
        cText reused;
        make(reused, one);
        // This early Refresh is the only difference in treatment between the two texts. If the
        // later one wrongly kept the old layout, the glyphs would differ from those of the fresh
        // text.
        reused.Refresh();
        c.change(reused, two);
        reused.Refresh();

        cText fresh;
        make(fresh, one);
        c.change(fresh, two);
        fresh.Refresh();

        cModel& got = *reused.GetGlyphModel();
        cModel& want = *fresh.GetGlyphModel();
        // Must hold before the comparison below, which reads the wanted number of vertices from
        // both buffers. A mismatch ends the test here.
        ASSERT_EQ(want.GetVertexCount(), got.GetVertexCount()) << c.what;
        EXPECT_EQ(0, std::memcmp(want.GetVertexData(), got.GetVertexData(),
                                 static_cast<size_t>(want.GetVertexCount()) * sizeof(cGlyphVertex)))
            << c.what;
        // Exact equality is right for these floats, as both texts are measured from the same
        // inputs.
        EXPECT_EQ(fresh.GetMeasuredWidth(), reused.GetMeasuredWidth()) << c.what;
        EXPECT_EQ(fresh.GetMeasuredHeight(), reused.GetMeasuredHeight()) << c.what;
    }
}

} // namespace
