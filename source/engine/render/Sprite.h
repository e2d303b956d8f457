// A sprite: one textured quad in one colour, centred on its origin or with its origin at a corner.
// It shows a cell of a texture laid out as a grid of frames, or a source rectangle given over the
// picture part of its stage-0 texture. Sprites face the camera in 3D layers unless told otherwise,
// and are rebuilt by their next transform after a setter marked them. A quad whose material leaves no
// mark of the faintest texels is cut to the part of its texture that can show in its colour.
#pragma once

#include "engine/render/Model.h"
#include "engine/render/ShownPart.h"

#include <cstdint>

class cSprite : public cModel
{
public:
    // 256 x 256, white, no frame (the whole source rectangle), camera-facing, marked for rebuilding.
    cSprite();
    ~cSprite() override;
    // A sprite owns its kept outline.
    cSprite(const cSprite&) = delete;
    cSprite& operator=(const cSprite&) = delete;

    // Four vertices and the quad's six indices, or a fan of the shown outline (see SetOutlined): see
    // the setters for what shapes them.
    void Rebuild() override;

    void SetSize(float w, float h);
    float GetWidth() const { return width; }
    void SetColor(std::uint32_t newColor);
    std::uint32_t GetColor() const { return color; }
    // The cell shown, counted row by row from the top left; -1 shows the source rectangle.
    void SetFrame(int newFrame);
    // The part of the picture shown when there is no frame, in 0..1 over the picture.
    void SetSourceRect(float x0, float y0, float x1, float y1);
    // The texture is a grid of n x n cells (below 1 counts as 1); takes effect at the next rebuild.
    void SetFrameGrid(int n) { frameGrid = n; }
    // The origin becomes the quad's corner; takes effect at the next rebuild.
    void SetCornerOrigin() { cornerOrigin = true; }
    // Cut to the outline of what its texture shows (engine/render/ShownPart.h), a fan of up to 22
    // triangles, where that is more than a quad, instead of to the box: for a sprite that covers much
    // of the screen, where the pixels left out outweigh the triangles. Takes effect at the next
    // rebuild.
    void SetOutlined(bool on) { outlined = on; }

private:
    struct cTextureWindow
    {
        float u, v, du, dv;
    };
    cTextureWindow GetTextureWindow();
    // Narrows the stretches across and down the quad (from and to, in 0..1 of its width and height)
    // to the part whose texture coordinates, (u + t x du, v + t x dv), can show (engine/render/
    // ShownPart.h); a quad of which nothing shows keeps only its middle point.
    void TrimToShownPart(float u, float du, float v, float dv, float across[2], float down[2]);
    // Builds the fan of the shown outline over the quad from left to right and top to bottom; false,
    // building nothing, where the outline is a quad or less.
    bool BuildShownOutline(const cTextureWindow& window, float left, float right, float top, float bottom);

    // The outline of the last outlined rebuild and what it was found from: a sign rebuilt each frame
    // in one colour and one window finds it once.
    struct cKeptOutline
    {
        const cTexture* texture = nullptr;
        std::uint32_t shownVersion = 0;
        int leastProduct = 0;
        std::uint32_t alpha = 0;
        float window[4] = {};
        int count = 0;
        float t[shown_part::MaxOutlinePoints];
        float s[shown_part::MaxOutlinePoints];
    };
    // Made at the first outlined rebuild.
    cKeptOutline* keptOutline = nullptr;

    float width = 256.0f;
    float height = 256.0f;
    std::uint32_t color = 0xFFFFFFFFu;
    int frame = -1;
    int frameGrid = 1;
    bool cornerOrigin = false;
    bool outlined = false;
    float sourceRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
