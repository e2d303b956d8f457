// Buttons: the hover and click sounds, check and radio behaviour, the events they report, the looks
// their state gives the face, the check mark, the image and the label, and their images' sizes.
#include "GuiTestSupport.h"

#include "engine/render/ResourceTestSupport.h"

#include "engine/gui/Button.h"
#include "engine/gui/Panel.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A button that records the sounds it plays instead of playing them.
class cQuietButton : public cButton
{
public:
    // Sounds in playing order, each as its name and volume; tests clear the list to look at a
    // single step.
    std::vector<std::string> sounds;

protected:
    void PlaySound(const char* name, float volume) override
    {
        // Three characters keep one decimal: 0.7 is written as "0.700000" and cut to "0.7".
        sounds.push_back(std::string(name) + " " + std::to_string(volume).substr(0, 3));
    }
};

class ButtonTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        // The base class must go first, as root is needed below.
        ResourceTest::SetUp();
        // All buttons of a test share this parent, which is what makes its radio buttons one set.
        group = new cInterfaceObject();
        group->SetName("Group");
        root->AttachChild(group);
    }

    void TearDown() override
    {
        // Taken out of root before it is deleted, so that root keeps no pointer to it, and before
        // the base class clears up.
        root->RemoveChild(group);
        delete group;
        ResourceTest::TearDown();
    }

    // Setup gives a text size of 20 and the rectangle is 200 x 40; the positions expected in the
    // look tests follow from these numbers. A test may replace the size later, as SetImage does.
    cQuietButton* Make(const char* name, int look, int type)
    {
        auto* button = new cQuietButton();
        group->AttachChild(button);
        button->SetName(name);
        button->Setup("OK", "menufont_01", 20.0f, look, type, 0xFF0000FFu, 0xFFFFFFFFu, 0.1f);
        button->SetRect(10.0f, 20.0f, 200.0f, 40.0f);
        button->SetEventHandler(&recorder);
        return button;
    }

    // A press and a release on the button, and the click they make.
    static void Click(cButton* button)
    {
        // The three calls are separate because a release away from the button brings no click;
        // tests leave out OnClick to play that case.
        button->OnMouseDown(0);
        button->OnMouseUp(0);
        button->OnClick(0);
    }

    cInterfaceObject* group = nullptr;
    cEventRecorder recorder;
};

TEST_F(ButtonTest, HoverSoundOnEveryEnterAndClickSoundUnlessAlreadyChecked)
{
    cQuietButton* button = Make("Push", cButton::LookFramed, cButton::TypePush);
    EXPECT_FALSE(button->IsPassThrough());
    EXPECT_EQ(button->GetKindName(), "Button");
    button->OnMouseEnter();
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(button->sounds, std::vector<std::string>{"sfx/menu_mouseover_01 1.0"});
    button->OnMouseLeave();
    EXPECT_FALSE(button->IsHovered());
    button->OnMouseEnter();
    EXPECT_EQ(button->sounds.size(), 2u) << "entering again plays it again";
    button->sounds.clear();
    Click(button);
    EXPECT_EQ(button->sounds, std::vector<std::string>{"sfx/menu_buttonclick_02 0.7"});
    EXPECT_FALSE(button->IsChecked()) << "a push button never checks";
    // Take empties the recorder, so this is the full list of events since the button was made,
    // with the button number 0 after each press, release and click.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Push enter", "Push leave", "Push enter", "Push down 0",
                                                         "Push up 0", "Push click 0"}));

    // A checked check button still clicks: only other checked buttons are silent.
    cQuietButton* check = Make("Check", cButton::LookCheckBox, cButton::TypeCheck);
    check->Check();
    // The press alone plays the sound, without waiting for the release or the click.
    check->OnMouseDown(0);
    EXPECT_EQ(check->sounds.size(), 1u);
}

TEST_F(ButtonTest, RadioButtonsOfOneParentCheckOneAnotherOutAndCheckButtonsToggleOnClick)
{
    cQuietButton* first = Make("First", cButton::LookImage, cButton::TypeRadio);
    cQuietButton* second = Make("Second", cButton::LookImage, cButton::TypeRadio);
    cQuietButton* other = Make("Other", cButton::LookImage, cButton::TypePush);
    // A push button can be checked by a direct call, although clicking does not check it. It
    // stands here as a checked sibling that the radio buttons must leave alone.
    other->Check();
    first->OnMouseDown(0);
    EXPECT_TRUE(first->IsChecked()) << "on the press";
    first->OnMouseUp(0);
    // Drops the sound of the first press, so that what follows shows the second press alone.
    first->sounds.clear();
    first->OnMouseDown(0);
    first->OnMouseUp(0);
    EXPECT_TRUE(first->sounds.empty()) << "pressing a checked radio button plays no click";
    EXPECT_TRUE(first->IsChecked());
    // A radio button acts on the press, so the first one is already unchecked before any release
    // or click.
    second->OnMouseDown(0);
    EXPECT_TRUE(second->IsChecked());
    EXPECT_FALSE(first->IsChecked());
    EXPECT_TRUE(other->IsChecked()) << "only radio buttons take part";

    cQuietButton* check = Make("Check", cButton::LookCheckBox, cButton::TypeCheck);
    // A check button changes in OnClick, unlike a radio button, so press and release by themselves
    // leave it as it was.
    check->OnMouseDown(0);
    EXPECT_FALSE(check->IsChecked()) << "not on the press";
    check->OnMouseUp(0);
    EXPECT_FALSE(check->IsChecked()) << "released elsewhere: no click, no change";
    Click(check);
    EXPECT_TRUE(check->IsChecked());
    Click(check);
    EXPECT_FALSE(check->IsChecked());

    // Unchecking waits while the button is held.
    check->Check();
    check->OnMouseDown(0);
    // Has no effect between OnMouseDown and OnMouseUp; the same call after the release does
    // uncheck it.
    check->Uncheck();
    EXPECT_TRUE(check->IsChecked());
    check->OnMouseUp(0);
    check->Uncheck();
    EXPECT_FALSE(check->IsChecked());
}

TEST_F(ButtonTest, FramedAndCheckBoxLooksPlaceTheFaceTheMarkAndTheLabel)
{
    cQuietButton* framed = Make("Framed", cButton::LookFramed, cButton::TypePush);
    // State changes reach the panel, mark and label in Refresh, so each group of checks calls it
    // first.
    framed->Refresh();
    const cButtonShades shades = ButtonColors::Shades(0xFF0000FFu, 0xFFFFFFFFu, true);
    EXPECT_TRUE(framed->GetPanel()->IsActive());
    EXPECT_FLOAT_EQ(framed->GetPanel()->GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(framed->GetPanel()->GetHeight(), 40.0f);
    EXPECT_FALSE(framed->GetCheckPanel()->IsActive());
    EXPECT_FALSE(framed->GetImage()->IsVisible());
    cText* label = framed->GetLabel();
    // (40 - 20) / 2 = 10, from the button's height and the text size.
    EXPECT_FLOAT_EQ(label->GetY(), 10.0f) << "centred in height";
    EXPECT_EQ(label->GetStyle().alignment, 1);
    EXPECT_FLOAT_EQ(label->GetStyle().glyphWidth, 20.0f);
    EXPECT_FLOAT_EQ(label->GetStyle().spacing, 0.1f);
    EXPECT_EQ(label->GetStyle().colors.top, shades.t1);
    EXPECT_EQ(label->GetText(), "OK");
    framed->OnMouseEnter();
    framed->Refresh();
    EXPECT_EQ(label->GetStyle().colors.top, shades.t2);
    // The label lies over the button and must let the mouse through to it.
    EXPECT_TRUE(label->IsPassThrough());

    cQuietButton* box = Make("Box", cButton::LookCheckBox, cButton::TypeCheck);
    box->Refresh();
    // The box is a square as wide as the button is high. The label starts 6 units after it, at 40
    // + 6 = 46, and takes the rest of the width, 200 - 46 = 154.
    EXPECT_FLOAT_EQ(box->GetPanel()->GetWidth(), 40.0f);
    EXPECT_FALSE(box->GetCheckPanel()->IsActive());
    EXPECT_FLOAT_EQ(box->GetLabel()->GetX(), 46.0f);
    EXPECT_FLOAT_EQ(box->GetLabel()->GetWidth(), 154.0f);
    EXPECT_EQ(box->GetLabel()->GetStyle().alignment, 0);
    box->Check();
    box->Refresh();
    EXPECT_TRUE(box->GetCheckPanel()->IsActive());
    // The mark is set in by 3 units on each side of the box: 40 - 2 x 3 = 34.
    EXPECT_FLOAT_EQ(box->GetCheckPanel()->GetX(), 3.0f);
    EXPECT_FLOAT_EQ(box->GetCheckPanel()->GetWidth(), 34.0f);

    // Disabled: the colours are grey and darker.
    box->SetEnabled(false);
    box->Refresh();
    EXPECT_EQ(box->GetLabel()->GetStyle().colors.top, ButtonColors::Shades(0xFF0000FFu, 0xFFFFFFFFu, false).t1);
}

TEST_F(ButtonTest, ImageLookColoursTheImageAndLabelByStateAndTakesThePictureSize)
{
    // The texture is 64 x 64 but its picture only 64 x 32, so the sizes below show that the button
    // follows the picture, not the texture.
    WriteFile("Data/Textures/GUI/button.ztx", TextureFile(64, 64, 64, 32, std::vector<std::uint8_t>(64 * 64 * 4, 0xFF)));
    cQuietButton* button = Make("Image", cButton::LookImage, cButton::TypePush);
    button->SetImage("GUI/button");
    EXPECT_FLOAT_EQ(button->GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(button->GetHeight(), 32.0f);
    button->SetTextOffset(cVector3(5.0f, 3.0f, 0.0f));
    button->Refresh();
    EXPECT_TRUE(button->GetImage()->IsVisible());
    EXPECT_FALSE(button->GetPanel()->IsActive());
    EXPECT_EQ(button->GetImage()->GetColor(), 0xC0808080u);
    // Elements 12 and 13 hold the shift in x and y: half the picture size less one, 64 / 2 - 1 =
    // 31 and 32 / 2 - 1 = 15.
    EXPECT_FLOAT_EQ(button->GetImage()->GetLocalMatrix()[12], 31.0f);
    EXPECT_FLOAT_EQ(button->GetImage()->GetLocalMatrix()[13], 15.0f);
    EXPECT_FLOAT_EQ(button->GetLabel()->GetX(), 5.0f);
    // The centred position for the new height, (32 - 20) / 2 = 6, plus the text offset of 3.
    EXPECT_FLOAT_EQ(button->GetLabel()->GetY(), 6.0f + 3.0f);

    button->SetEnabled(false);
    // The second round brings the mouse in, which must not change the colours of a disabled
    // button.
    for (bool hovered : {false, true})
    {
        if (hovered)
            button->OnMouseEnter();
        button->Refresh();
        EXPECT_EQ(button->GetImage()->GetColor(), 0x40000000u);
        EXPECT_EQ(button->GetLabel()->GetStyle().colors.top, 0x40000000u);
        EXPECT_EQ(button->GetLabel()->GetStyle().colors.bottom, 0x40000000u);
    }
    button->SetEnabled(true);
    button->SetImageColor(0xFF00FF00u);
    // An image colour set by the caller holds through the press and through the mouse leaving
    // while the button is held.
    for (int step = 0; step < 3; ++step)
    {
        if (step == 1)
            button->OnMouseDown(0);
        if (step == 2)
            button->OnMouseLeave();
        button->Refresh();
        EXPECT_EQ(button->GetImage()->GetColor(), 0xFF00FF00u) << step;
    }
    // Changes the image directly, with no Refresh in between.
    button->TintImage(0xFF123456u);
    EXPECT_EQ(button->GetImage()->GetColor(), 0xFF123456u) << "at once";

    button->SetImage("GUI/missing");
    // The earlier 64 x 32 is not kept when the new picture cannot be found.
    EXPECT_FLOAT_EQ(button->GetWidth(), 0.0f) << "a missing picture is 0 x 0";
    EXPECT_FLOAT_EQ(button->GetHeight(), 0.0f);
}

} // namespace
