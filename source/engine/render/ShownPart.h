// The part of a textured quad that can leave a mark. Where a material's alpha test compares the
// texture's alpha times the vertex alpha and keeps only products from some least one up, a quad of one
// vertex alpha shows nothing outside the box of the texels whose alpha reaches that product: quads
// drawn by particles and sprites are cut to that box, the same picture with fewer pixels to fill.
#pragma once

#include <cstdint>

class cMaterial;
class cModel;
class cTexture;

namespace shown_part
{

// The least product of a texel's alpha and the vertex alpha (0 to 255 each) that leaves a mark with
// the material, when the alpha test compares the two multiplied and no second texture changes it;
// 0 when any texel may show.
int LeastAlphaProduct(cMaterial& material, const cTexture* secondTexture);

// The texture of part 0's stage 0 and the least product for the model's part 0 (see above); null
// when its quads stay whole.
const cTexture* FindTrimmingTexture(cModel& model, int& leastProduct);

// The box, in 0..1 of the texture (u0, v0, u1, v1), of the texels whose alpha times the vertex alpha
// of colour reaches leastProduct. False when none does: nothing of the quad can show.
bool FindShownRect(const cTexture& texture, int leastProduct, std::uint32_t colour, float rect[4]);

// The most points of a shown outline: the quad's four, one more for each side of the box and for
// each outline direction of the texture.
constexpr int MaxOutlinePoints = 24;

// The part of a quad that can show, as a convex polygon of points (t, s) in 0..1 across and down the
// quad, where the quad's texture coordinates are (u + t du, v + s dv) for window = (u, v, du, dv) in
// 0..1 of the texture: the quad cut to the box and to the reaches (cTexture::GetShownReaches) of the
// texels whose alpha times the vertex alpha of colour reaches leastProduct. The points turn the way
// (0, 0), (1, 0), (1, 1) do. 0 when nothing can show.
int FindShownOutline(const cTexture& texture, int leastProduct, std::uint32_t colour, const float window[4],
                     float t[MaxOutlinePoints], float s[MaxOutlinePoints]);

} // namespace shown_part
