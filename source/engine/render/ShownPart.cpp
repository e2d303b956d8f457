// Which part of a textured quad its material's alpha test lets show.
#include "engine/render/ShownPart.h"

#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace
{

// A convex polygon of points (t, s).
struct cOutline
{
    float t[shown_part::MaxOutlinePoints];
    float s[shown_part::MaxOutlinePoints];
    int count = 0;
};

// The part of the polygon where a t + b s <= c. A cut of a convex polygon by a line adds at most one
// point; a polygon already at the most points is left as it is, which keeps it around what shows.
void Cut(cOutline& outline, float a, float b, float c)
{
    if (outline.count == 0 || outline.count == shown_part::MaxOutlinePoints)
        return;
    cOutline cut;
    for (int i = 0; i < outline.count; ++i)
    {
        const int before = i == 0 ? outline.count - 1 : i - 1;
        const float beyond = a * outline.t[i] + b * outline.s[i] - c;
        const float beyondBefore = a * outline.t[before] + b * outline.s[before] - c;
        if ((beyond > 0.0f) != (beyondBefore > 0.0f))
        {
            const float f = beyondBefore / (beyondBefore - beyond);
            cut.t[cut.count] = outline.t[before] + f * (outline.t[i] - outline.t[before]);
            cut.s[cut.count] = outline.s[before] + f * (outline.s[i] - outline.s[before]);
            ++cut.count;
        }
        if (beyond <= 0.0f)
        {
            cut.t[cut.count] = outline.t[i];
            cut.s[cut.count] = outline.s[i];
            ++cut.count;
        }
    }
    outline = cut;
}

} // namespace

namespace shown_part
{

int LeastAlphaProduct(cMaterial& material, const cTexture* secondTexture)
{
    const cRenderStateBlock& states = material.GetRenderStates();
    const cMaterialStage& stage = material.GetStage(0);
    const bool modulated =
        stage.alphaOp == platform::StageOp::Modulate &&
        ((stage.alphaArg1 == platform::StageArg::Diffuse && stage.alphaArg2 == platform::StageArg::Texture) ||
         (stage.alphaArg1 == platform::StageArg::Texture && stage.alphaArg2 == platform::StageArg::Diffuse));
    if (states.alphaTestEnable == 0 || !modulated || secondTexture != nullptr || material.GetStageTexture(1) != nullptr)
        return 0;
    // The test compares (texel / 255) x (vertex / 255) with reference / 255.
    const int reference = static_cast<int>(std::min<std::uint32_t>(states.alphaRef, 255));
    if (states.alphaFunc == platform::CompareFunc::Greater)
        return reference * 255 + 1;
    if (states.alphaFunc == platform::CompareFunc::GreaterEqual)
        return reference * 255;
    return 0;
}

const cTexture* FindTrimmingTexture(cModel& model, int& leastProduct)
{
    leastProduct = 0;
    if (model.GetPartCount() == 0)
        return nullptr;
    cMaterial* material = model.GetPartMaterial(0);
    const cTexture* texture = model.GetPartTexture(0, 0);
    if (material == nullptr || texture == nullptr)
        return nullptr;
    leastProduct = LeastAlphaProduct(*material, model.GetPartTexture(0, 1));
    return leastProduct > 0 ? texture : nullptr;
}

bool FindShownRect(const cTexture& texture, int leastProduct, std::uint32_t colour, float rect[4])
{
    const int alpha = static_cast<int>(colour >> 24);
    if (alpha == 0)
        return false;
    // The least texel alpha whose product with the vertex alpha reaches the least product kept.
    const int leastTexel = (leastProduct + alpha - 1) / alpha;
    if (leastTexel > 255)
        return false;
    texture.GetShownRect(leastTexel, rect);
    return rect[2] > rect[0] && rect[3] > rect[1];
}

int FindShownOutline(const cTexture& texture, int leastProduct, std::uint32_t colour, const float window[4],
                     float t[MaxOutlinePoints], float s[MaxOutlinePoints])
{
    float rect[4];
    if (!FindShownRect(texture, leastProduct, colour, rect))
        return 0;
    const float u = window[0];
    const float v = window[1];
    const float du = window[2];
    const float dv = window[3];
    cOutline outline;
    const float quad[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (const auto& corner : quad)
    {
        outline.t[outline.count] = corner[0];
        outline.s[outline.count] = corner[1];
        ++outline.count;
    }
    // The box: rect[0] <= u + t du <= rect[2], rect[1] <= v + s dv <= rect[3].
    Cut(outline, -du, 0.0f, u - rect[0]);
    Cut(outline, du, 0.0f, rect[2] - u);
    Cut(outline, 0.0f, -dv, v - rect[1]);
    Cut(outline, 0.0f, dv, rect[3] - v);
    // Each reach h along (x, y), in texels: x W (u + t du) + y H (v + s dv) <= h.
    const int alpha = static_cast<int>(colour >> 24);
    float reaches[cTexture::OutlineDirections];
    if (texture.GetShownReaches((leastProduct + alpha - 1) / alpha, reaches))
    {
        const float width = static_cast<float>(texture.GetWidth());
        const float height = static_cast<float>(texture.GetHeight());
        for (int k = 0; k < cTexture::OutlineDirections; ++k)
        {
            float x = 0.0f;
            float y = 0.0f;
            cTexture::GetOutlineDirection(k, x, y);
            x *= width;
            y *= height;
            Cut(outline, x * du, y * dv, reaches[k] - x * u - y * v);
        }
    }
    if (outline.count < 3)
        return 0;
    std::copy(outline.t, outline.t + outline.count, t);
    std::copy(outline.s, outline.s + outline.count, s);
    return outline.count;
}

} // namespace shown_part
