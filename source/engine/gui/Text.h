// A text item: its bytes (TextBytes.h) laid out in a bitmap font into one model of glyph quads,
// within the item's width, rebuilt in Refresh only when something changed. Texts are the labels of
// buttons, the menus' and the in-game interface's texts and, laid out upward and facing the camera,
// the labels over things in the 3D world. A text can fade its colours over time; a fade to colours
// of alpha 0 hides it at the end, and any fade shows it while it runs.
#pragma once

#include "engine/gui/InterfaceObject.h"
#include "engine/gui/TextLayout.h"

class cFont;
class cModel;

class cText : public cInterfaceObject
{
public:
    // Type "TEXT", no font, the glyph model attached (and owned by the item); dirty.
    cText();

    // Copies the text and marks the item dirty when it differs from the current one.
    void SetText(const cString& newText);
    const cString& GetText() const { return text; }
    // The interface layer's font of that name (loaded when missing), with the suffix the device asks
    // for: "_lowres_cn" when its largest texture is below 2048, "_cn" otherwise.
    void SetFont(const cString& fontName);
    // Binds the font's texture to the glyph model, with the material "SYSTEM/blendedgui"; nothing
    // when it is the font the text has already.
    void UseFont(cFont* newFont);
    cFont* GetFont() const { return font; }
    // The text's own top and bottom colours; marks the item dirty only when they change.
    void SetColors(std::uint32_t top, std::uint32_t bottom);
    // Every style value at once; the font's advances are used (proportional).
    void SetStyle(std::uint32_t top, int alignment, float glyphWidth, float lineHeight, float spacing,
                  std::uint32_t bottom, float lineSpacing);
    // Fades from the current colours to these over duration seconds.
    void FadeColors(std::uint32_t toTop, std::uint32_t toBottom, float duration);
    // An offset added to every vertex; it does not mark the item dirty.
    void SetOrigin(const cVector3& offset) { origin = offset; }
    const cVector3& GetOrigin() const { return origin; }
    void SetCameraFacing();
    const cTextStyle& GetStyle() const { return style; }
    // The right and bottom edge of the glyphs of the last layout.
    float GetMeasuredWidth() const { return measured.width; }
    float GetMeasuredHeight() const { return measured.height; }
    cModel* GetGlyphModel() const { return model; }

    // The layout, then the base's refresh.
    void Refresh() override;
    // The colour fade, then the base's update.
    void Update(float step, float frameTime) override;

private:
    void UpdateFade(float step);
    // Whether the glyph model holds the layout of the text, font and style as they are, in frame.
    bool IsLaidOut(const cTextFrame& frame) const;

    cString text;
    cFont* font = nullptr;
    cTextStyle style;
    cModel* model = nullptr;
    cVector3 origin;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    cTextColors fadeFrom = {0, 0};
    cTextColors fadeTo = {0, 0};
    cTextExtent measured;
    // What the glyph model was last laid out from, while laidOutValid: buttons are refreshed every
    // frame, mostly with the label they showed before, which then needs no new layout.
    bool laidOutValid = false;
    cString laidOutText;
    const cFont* laidOutFont = nullptr;
    cTextStyle laidOutStyle;
    cTextFrame laidOutFrame;
};
