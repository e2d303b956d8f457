// The sprite's quad and its texture window.
#include "engine/render/Sprite.h"

#include "engine/render/FlatVertex.h"
#include "engine/render/Texture.h"

cSprite::cSprite()
{
    SetCameraFacing(true);
    MarkForRebuild();
}

cSprite::~cSprite() = default;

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

    cTexturedVertex* vertices = FlatVertices<cTexturedVertex>(*this);
    vertices[0] = {left, top, 0.0f, color, window.u, window.v};
    vertices[1] = {right, top, 0.0f, color, window.u + window.du, window.v};
    vertices[2] = {left, bottom, 0.0f, color, window.u, window.v + window.dv};
    vertices[3] = {right, bottom, 0.0f, color, window.u + window.du, window.v + window.dv};
    WriteQuadIndices(FlatIndices(*this));
}
