// Which part of a textured quad its material's alpha test lets show.
#include "engine/render/ShownPart.h"

#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"

#include <algorithm>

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

} // namespace shown_part
