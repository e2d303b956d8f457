// The button: its children and image, its three looks by state, its sounds and its check and radio
// behaviour.
#include "engine/gui/Button.h"

#include "engine/core/SoundManager.h"
#include "engine/gui/Panel.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

// Keeps a button's settings and its hovered, pressed and checked flags, and turns them into the
// look of two panels, a text and a sprite. The setters and mouse handlers mostly just store values
// and mark the item dirty; Refresh later derives the shades, lets one of three look methods
// arrange the children, and finishes the label. SetImage and TintImage are the exceptions that
// touch the sprite at once. Each mouse handler changes the button's own flags before it calls the
// base class, so whatever runs from there sees the new state.
cButton::cButton()
{
    type = "BUTTON";
    SetName("Button");
    kindName = "Button";
    passThrough = false;
    panel = ZNEW cPanel();
    panel->SetName("Panel");
    AttachChild(panel);
    checkPanel = ZNEW cPanel();
    checkPanel->SetName("CheckPanel");
    AttachChild(checkPanel);
    label = ZNEW cText();
    label->SetName("Text");
    AttachChild(label);
    image = ZNEW cSprite();
    image->SetCameraFacing(false);
    image->SetMaterial("SYSTEM/blendedgui");
    AddModel(image);
    // The image is this item's resource from the start, so the item deletes it.
    resourcesLoaded = true;
    dirty = true;
}

void cButton::Setup(const cString& newText, const cString& newFontName, float newTextSize, int newLook, int newType,
                    std::uint32_t newColor, std::uint32_t newTextColor, float newTextSpacing)
{
    text = newText;
    fontName = newFontName;
    textSize = newTextSize;
    look = newLook;
    buttonType = newType;
    color = newColor;
    textColor = newTextColor;
    textSpacing = newTextSpacing;
    dirty = true;
}

void cButton::SetText(const cString& newText)
{
    text = newText;
    dirty = true;
}

// The checked flag survives a change of type.
void cButton::SetType(int newType)
{
    buttonType = newType;
    dirty = true;
}

void cButton::SetImage(const cString& name)
{
    image->SetPartTextureByName(0, 0, name);
    // Without a texture the button keeps the size it had.
    if (const cTexture* texture = image->GetPartTexture(0, 0))
    {
        width = static_cast<float>(texture->GetPictureWidth());
        height = static_cast<float>(texture->GetPictureHeight());
    }
    dirty = true;
}

void cButton::SetImageColor(std::uint32_t argb)
{
    imageColor = argb;
    dirty = true;
}

void cButton::SetImageMode(int mode)
{
    imageMode = mode;
    dirty = true;
}

void cButton::SetTextOffset(const cVector3& offset)
{
    textOffset = offset;
    dirty = true;
}

// Does not mark the button dirty, because in the image look a refresh would replace the tint with
// the state's colour.
void cButton::TintImage(std::uint32_t argb)
{
    image->SetColor(argb);
}

// Sets this button only. Radio siblings keep their flags, since the group is made exclusive in
// OnMouseDown alone.
void cButton::Check()
{
    checked = true;
    dirty = true;
}

void cButton::Uncheck()
{
    // A held button keeps its check, so a radio button that was checked by the current press
    // cannot lose it before the release.
    if (!pressed)
        checked = false;
    dirty = true;
}

cButtonState cButton::State() const
{
    // The values are matched by position to cButtonState's four bools, so a changed order there
    // would still compile but mix up the states.
    return {enabled, hovered, pressed, checked};
}

void cButton::Refresh()
{
    // Both panels start empty, so that nothing of a previous look remains. The framed look, for
    // example, never sets the check panel's rectangle itself.
    for (cPanel* face : {panel, checkPanel})
    {
        face->SetRect(0.0f, 0.0f, 0.0f, 0.0f);
        face->ClearFill();
    }
    const cButtonShades shades = ButtonColors::Shades(color, textColor, enabled);
    // Any look number other than the image and check box ones is drawn as framed.
    if (look == LookImage)
        RefreshImage(shades);
    else if (look == LookCheckBox)
        RefreshCheckBox(shades);
    else
        RefreshFramed(shades);
    image->SetVisible(look == LookImage);
    // Font, text and the label's refresh are common to the three looks; PlaceLabel, already called
    // by the look method, only gave it place and style.
    label->SetFont(fontName);
    label->SetText(text);
    label->Refresh();
    cInterfaceObject::Refresh();
}

void cButton::PlaceLabel(float labelX, float labelY, float labelWidth, int alignment, std::uint32_t top,
                         std::uint32_t bottom)
{
    label->SetRect(labelX, labelY, labelWidth, height);
    label->SetStyle(top, alignment, textSize, textSize, textSpacing, bottom, 0.0f);
    // The mouse passes through the label, so the text does not take events away from the button
    // beneath it.
    label->SetPassThrough(true);
    label->SetActive(true);
}

void cButton::RefreshFramed(const cButtonShades& shades)
{
    const cButtonFace face = ButtonColors::Face(shades, State());
    panel->SetActive(true);
    panel->SetRect(0.0f, 0.0f, width, height);
    panel->SetStyle(face.fill, face.fill2, face.borderStyle, shades.p2, 3.0f);
    // The label is centred both ways, as on image buttons.
    const std::uint32_t labelColor = ButtonColors::FrameLabel(shades, State());
    // A height of 40 with text size 16 puts the label at y = 12, leaving 12 below it.
    PlaceLabel(0.0f, (height - textSize) * 0.5f, width, 1, labelColor, labelColor);
    checkPanel->SetActive(false);
    panel->Refresh();
}

void cButton::RefreshCheckBox(const cButtonShades& shades)
{
    const cButtonFace face = ButtonColors::Face(shades, State());
    panel->SetActive(true);
    // The box is a square as high as the button, at its left end.
    panel->SetRect(0.0f, 0.0f, height, height);
    panel->SetStyle(face.fill, face.fill2, face.borderStyle, shades.p2, 3.0f);
    checkPanel->SetActive(checked);
    if (checked)
    {
        // Inset by 3 on every side: a button 20 high gets a mark of 14 by 14 at (3, 3).
        checkPanel->SetRect(3.0f, 3.0f, height - 6.0f, height - 6.0f);
        checkPanel->SetStyle(shades.t1, shades.t2, 1, shades.t1, 1.5f);
    }
    const std::uint32_t labelColor = ButtonColors::FrameLabel(shades, State());
    // The label starts 6 right of the box and takes the remaining width: for 120 by 20 it begins
    // at 26 and is 94 wide.
    PlaceLabel(height + 6.0f, 0.0f, width - height - 6.0f, 0, labelColor, labelColor);
    panel->Refresh();
    checkPanel->Refresh();
}

void cButton::RefreshImage(const cButtonShades& shades)
{
    panel->SetActive(false);
    checkPanel->SetActive(false);
    image->SetColor(ButtonColors::Image(State(), imageMode, imageColor));
    image->SetSize(width + imageMarginWidth, height + imageMarginHeight);
    // The margins enlarge the sprite in full but shift it back by only a quarter: width 200 with
    // margin 20 gives a sprite 220 wide at x = 100 - 5 - 1 = 94.
    image->SetLocalPosition(0.5f * width - 0.25f * imageMarginWidth - 1.0f, 0.5f * height - 0.25f * imageMarginHeight - 1.0f,
                            0.0f);
    const cButtonLabel colors = ButtonColors::ImageLabel(shades, State(), imageMode);
    PlaceLabel(textOffset.x, (height - textSize) * 0.5f + textOffset.y, width, 1, colors.top, colors.bottom);
}

void cButton::PlaySound(const char* name, float volume)
{
    // Without a sound manager the button works silently.
    if (g_soundManager != nullptr)
        g_soundManager->PlaySound(name, volume, 0.0f, 1.0f, false);
}

void cButton::OnMouseEnter()
{
    hovered = true;
    PlaySound("sfx/menu_mouseover_01", 1.0f);
    dirty = true;
    cInterfaceObject::OnMouseEnter();
}

// Leaves pressed alone, so a button that is left while held keeps its down colours until
// OnMouseUp.
void cButton::OnMouseLeave()
{
    hovered = false;
    dirty = true;
    cInterfaceObject::OnMouseLeave();
}

void cButton::UncheckRadioSiblings()
{
    cModule* parentModule = GetParent();
    if (parentModule == nullptr)
        return;
    const cSearchList& siblings = parentModule->GetChildren();
    for (int i = 0; i < siblings.GetCount(); ++i)
    {
        cButton* sibling = dynamic_cast<cButton*>(siblings.GetAt(i));
        // The kindName test leaves out derived buttons that carry another kind. Only buttons that
        // really change are marked dirty.
        if (sibling != nullptr && sibling->kindName == "Button" && sibling->buttonType == TypeRadio && sibling->checked)
        {
            sibling->checked = false;
            sibling->dirty = true;
        }
    }
}

void cButton::OnMouseDown(int button)
{
    pressed = true;
    // Silent when the press changes nothing, as on a radio button already checked. A check button
    // sounds on every press, because its click toggles it either way.
    if (!(checked && buttonType != TypeCheck))
        PlaySound("sfx/menu_buttonclick_02", 0.7f);
    if (buttonType == TypeRadio)
    {
        // This button is among its parent's children and would be unchecked too, so its own flag
        // has to be set afterwards.
        UncheckRadioSiblings();
        checked = true;
    }
    dirty = true;
    cInterfaceObject::OnMouseDown(button);
}

void cButton::OnMouseUp(int button)
{
    pressed = false;
    dirty = true;
    cInterfaceObject::OnMouseUp(button);
}

void cButton::OnClick(int button)
{
    // A check button changes on the click, not on the press; a radio button was already settled in
    // OnMouseDown.
    if (buttonType == TypeCheck)
        checked = !checked;
    dirty = true;
    cInterfaceObject::OnClick(button);
}
