// The sprite's quad and its texture window.
#include "engine/render/Sprite.h"

#include "base/MemoryManager.h"
#include "engine/render/FlatVertex.h"
#include "engine/render/ShownPart.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

namespace
{

// The stretch [from, to] (in 0..1 of one edge of the quad) whose texture coordinates, start + t x
// step, fall inside [low, high]; false when none does.
bool ShownStretch(float start, float step, float low, float high, float& from, float& to)
{
    from = 0.0f;
    to = 1.0f;
    if (step == 0.0f)
        return start >= low && start <= high;
    const float a = (low - start) / step;
    const float b = (high - start) / step;
    from = std::max(std::min(a, b), 0.0f);
    to = std::min(std::max(a, b), 1.0f);
    return from < to;
}

// True when the coordinates start .. start + step stay within the texture, where no wrapping can
// bring another part of it in.
bool WithinTexture(float start, float step)
{
    return std::min(start, start + step) >= 0.0f && std::max(start, start + step) <= 1.0f;
}

} // namespace

cSprite::cSprite()
{
    SetCameraFacing(true);
    MarkForRebuild();
}

cSprite::~cSprite()
{
    delete keptOutline;
}

void cSprite::SetSize(float w, float h)
{
    width = w;
    height = h;
    MarkForRebuild();
}

void cSprite::SetColor(std::uint32_t newColor)
{
    color = newColor;
    MarkForRebuild();
}

void cSprite::SetFrame(int newFrame)
{
    frame = newFrame;
    MarkForRebuild();
}

void cSprite::SetSourceRect(float x0, float y0, float x1, float y1)
{
    sourceRect[0] = x0;
    sourceRect[1] = y0;
    sourceRect[2] = x1;
    sourceRect[3] = y1;
    MarkForRebuild();
}

cSprite::cTextureWindow cSprite::GetTextureWindow()
{
    if (frame != -1)
    {
        // A grid of no cells would divide by zero; it shows the whole texture as one cell.
        const int grid = frameGrid >= 1 ? frameGrid : 1;
        const float cell = 1.0f / static_cast<float>(grid);
        return {static_cast<float>(frame % grid) * cell, static_cast<float>(frame / grid) * cell, cell, cell};
    }
    const float x0 = sourceRect[0];
    const float y0 = sourceRect[1];
    const float x1 = sourceRect[2];
    const float y1 = sourceRect[3];
    const cTexture* texture = GetPartTexture(0, 0);
    if (texture == nullptr)
        return {x0, y0, x1 - x0, y1 - y0};
    // Over the picture part of the texture, with y1 on the top vertices.
    const float su = texture->GetPictureScaleU();
    const float sv = texture->GetPictureScaleV();
    return {x0 * su, y1 * sv, (x1 - x0) * su, -(y1 - y0) * sv};
}

void cSprite::Rebuild()
{
    cModel::Rebuild();
    SizeFlatModel(*this, VertexType::PositionColorUv, 4, 6);
    const cTextureWindow window = GetTextureWindow();

    const float left = cornerOrigin ? 0.0f : -width / 2.0f;
    const float right = cornerOrigin ? width : width / 2.0f;
    float top = cornerOrigin ? height : height / 2.0f;
    float bottom = cornerOrigin ? 0.0f : -height / 2.0f;
    if (yDown)
    {
        // Growing downward, the top edge lies at -height / 2, or at 0 for a corner origin.
        top = cornerOrigin ? 0.0f : -height / 2.0f;
        bottom = cornerOrigin ? height : height / 2.0f;
    }

    if (outlined && BuildShownOutline(window, left, right, top, bottom))
        return;

    // The stretches of the quad across and down that can show; all of it but where the material's alpha
    // test keeps nothing of the texels the colour shades.
    float across[2] = {0.0f, 1.0f};
    float down[2] = {0.0f, 1.0f};
    TrimToShownPart(window.u, window.du, window.v, window.dv, across, down);
    const float x0 = left + (right - left) * across[0];
    const float x1 = left + (right - left) * across[1];
    const float y0 = top + (bottom - top) * down[0];
    const float y1 = top + (bottom - top) * down[1];
    const float u0 = window.u + window.du * across[0];
    const float u1 = window.u + window.du * across[1];
    const float v0 = window.v + window.dv * down[0];
    const float v1 = window.v + window.dv * down[1];

    cTexturedVertex* vertices = FlatVertices<cTexturedVertex>(*this);
    vertices[0] = {x0, y0, 0.0f, color, u0, v0};
    vertices[1] = {x1, y0, 0.0f, color, u1, v0};
    vertices[2] = {x0, y1, 0.0f, color, u0, v1};
    vertices[3] = {x1, y1, 0.0f, color, u1, v1};
    WriteQuadIndices(FlatIndices(*this));
}

void cSprite::TrimToShownPart(float u, float du, float v, float dv, float across[2], float down[2])
{
    int leastProduct = 0;
    const cTexture* texture = shown_part::FindTrimmingTexture(*this, leastProduct);
    if (texture == nullptr || !WithinTexture(u, du) || !WithinTexture(v, dv))
        return;
    float rect[4];
    const bool shows = shown_part::FindShownRect(*texture, leastProduct, color, rect) &&
                       ShownStretch(u, du, rect[0], rect[2], across[0], across[1]) &&
                       ShownStretch(v, dv, rect[1], rect[3], down[0], down[1]);
    if (shows)
        return;
    // Nothing shows: the quad shrinks to its middle, drawn as before but covering no pixel.
    across[0] = across[1] = 0.5f;
    down[0] = down[1] = 0.5f;
}

bool cSprite::BuildShownOutline(const cTextureWindow& window, float left, float right, float top, float bottom)
{
    int leastProduct = 0;
    const cTexture* texture = shown_part::FindTrimmingTexture(*this, leastProduct);
    if (texture == nullptr || !WithinTexture(window.u, window.du) || !WithinTexture(window.v, window.dv))
        return false;
    // The outline follows from the texture's shown part, the least product, the colour's alpha and the
    // window alone.
    const float corners[4] = {window.u, window.v, window.du, window.dv};
    if (keptOutline == nullptr)
        keptOutline = ZNEW cKeptOutline();
    cKeptOutline& kept = *keptOutline;
    if (kept.texture != texture || kept.shownVersion != texture->GetShownVersion() ||
        kept.leastProduct != leastProduct || kept.alpha != color >> 24 ||
        std::memcmp(kept.window, corners, sizeof(corners)) != 0)
    {
        kept.count = shown_part::FindShownOutline(*texture, leastProduct, color, corners, kept.t, kept.s);
        kept.texture = texture;
        kept.shownVersion = texture->GetShownVersion();
        kept.leastProduct = leastProduct;
        kept.alpha = color >> 24;
        std::memcpy(kept.window, corners, sizeof(corners));
    }
    const int count = kept.count;
    const float* t = kept.t;
    const float* s = kept.s;
    // A quad or less is drawn as one.
    if (count <= 4)
        return false;
    SizeFlatModel(*this, VertexType::PositionColorUv, count, 3 * (count - 2));
    cTexturedVertex* vertices = FlatVertices<cTexturedVertex>(*this);
    for (int i = 0; i < count; ++i)
        vertices[i] = {left + (right - left) * t[i], top + (bottom - top) * s[i], 0.0f, color,
                       window.u + window.du * t[i], window.v + window.dv * s[i]};
    // A fan from the first point: its triangles turn as the quad's do.
    std::uint16_t* indices = FlatIndices(*this);
    for (int i = 1; i + 1 < count; ++i)
    {
        indices[3 * (i - 1)] = 0;
        indices[3 * (i - 1) + 1] = static_cast<std::uint16_t>(i);
        indices[3 * (i - 1) + 2] = static_cast<std::uint16_t>(i + 1);
    }
    return true;
}
