// The interface's push, check and radio button. It shows its state (hovered, pressed, checked,
// disabled) through the colours of a face and a label (ButtonColors.h), plays the menus' hover and
// click sounds and reports the usual events. Three looks: a framed face (a panel), a check box with
// a label beside it, and an image with a label over it; the game's menus, campaign map, profile list
// and bug buttons use the image look. A radio group is the set of radio buttons with one parent.
#pragma once

#include "engine/gui/ButtonColors.h"
#include "engine/gui/InterfaceObject.h"

class cPanel;
class cSprite;
class cText;

class cButton : public cInterfaceObject
{
public:
    enum eLook
    {
        LookFramed = 0,
        LookCheckBox = 1,
        LookImage = 2
    };
    enum eType
    {
        TypePush = 0,
        TypeCheck = 1, // a click toggles checked
        TypeRadio = 2  // a press checks it and unchecks its radio siblings
    };

    // Type "BUTTON", named "Button", kind "Button", taking the mouse; the children "Panel",
    // "CheckPanel" and "Text" and the image sprite ("SYSTEM/blendedgui").
    cButton();

    void Setup(const cString& newText, const cString& newFontName, float newTextSize, int newLook, int newType,
               std::uint32_t newColor, std::uint32_t newTextColor, float newTextSpacing);
    void SetText(const cString& newText);
    const cString& GetText() const { return text; }
    void SetType(int newType);
    int GetButtonType() const { return buttonType; }
    // The texture of that name (loaded when missing) on the image; the button takes its picture's
    // size (0 x 0 for a texture whose file is missing).
    void SetImage(const cString& name);
    // Not 0: the image's colour in every state.
    void SetImageColor(std::uint32_t argb);
    // Picks the image look's colour tables.
    void SetImageMode(int mode);
    // Shifts the image look's label (x and y).
    void SetTextOffset(const cVector3& offset);
    // The image's colour at once, until the next Refresh sets it from the state.
    void TintImage(std::uint32_t argb);
    void Check();
    // Unless pressed.
    void Uncheck();
    bool IsChecked() const { return checked; }
    bool IsHovered() const { return hovered; }
    bool IsPressed() const { return pressed; }

    // The look of the state.
    void Refresh() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseDown(int button) override;
    void OnMouseUp(int button) override;
    void OnClick(int button) override;

    cPanel* GetPanel() const { return panel; }
    cPanel* GetCheckPanel() const { return checkPanel; }
    cText* GetLabel() const { return label; }
    cSprite* GetImage() const { return image; }

protected:
    // Plays an interface sound (volume, pan 0, speed 1, not looped).
    virtual void PlaySound(const char* name, float volume);

private:
    cButtonState State() const;
    void RefreshFramed(const cButtonShades& shades);
    void RefreshCheckBox(const cButtonShades& shades);
    void RefreshImage(const cButtonShades& shades);
    // The label's rectangle and style.
    void PlaceLabel(float labelX, float labelY, float labelWidth, int alignment, std::uint32_t top, std::uint32_t bottom);
    // Every checked radio button of the parent (this one too) unchecked.
    void UncheckRadioSiblings();

    int look = LookFramed;
    int buttonType = TypePush;
    cString text;
    cString fontName = "system";
    std::uint32_t color = 0xFF0000FFu;
    std::uint32_t textColor = 0xFFFFFFFFu;
    cPanel* panel = nullptr;
    cPanel* checkPanel = nullptr;
    cText* label = nullptr;
    cSprite* image = nullptr;
    float textSize = 16.0f;
    float textSpacing = 0.0f;
    bool pressed = false;
    bool hovered = false;
    bool checked = false;
    cVector3 textOffset;
    int imageMode = 0;
    std::uint32_t imageColor = 0;
};
