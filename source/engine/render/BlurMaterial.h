// A material that makes its own texture: every frame it reads a small copy of what a layer rendered
// into its render target "rt", fades it into a running history (the new frame weighs 1/32), blurs
// the history with [1 2 1] passes across and down, and shows the result as its stage-0 texture
// "output", drawn additively without depth. The load screen registers one as "GAME/Blur" and gives
// "rt" to its layer as the target, so that a slowly settling, blurred image of the last frames lies
// behind the loading display.
//
// The work is on the CPU, on a 128 x 128 image whatever the screen size: one read-back into the
// system-memory texture "input", three integer passes, one write of the locked output. A frame in
// which any of the three textures is missing, has no device texture, cannot be read back or cannot be
// locked leaves the picture as it was.
//
// Main thread only: set up when the load screen is built, updated inside the renderer's frame.
#pragma once

#include "base/Array.h"
#include "engine/render/Material.h"

#include <cstdint>

class cmatBlur : public cMaterial
{
public:
    static constexpr int Size = 128;

    // No local textures and no history yet: Update does nothing until Setup.
    cmatBlur() = default;
    ~cmatBlur() override;

    // The three local textures (earlier ones released first), "output" on stage 0, a history of
    // zeros, and the additive states: no depth test or writes, source alpha onto one.
    void Setup();
    // Once per frame: read back, fade, blur, show; then the material's own update.
    void Update(float dt) override;

    // The fade and the two blur passes over width x height texels of 4 bytes (B, G, R, A): output
    // = (31 history + input) / 32 with alpha 255, then [1 2 1] >> 2 across (columns 1 .. width - 2)
    // and down (rows 1 .. height - 2); the history ends as the output. Borders are never blurred
    // along their own side.
    static void Blend(const std::uint8_t* input, std::uint8_t* history, std::uint8_t* output, int width, int height);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const std::uint8_t* GetHistory() const { return history.GetData(); }

private:
    // The read-back of "rt" into "input"; false when either has no surface or the device refuses it.
    bool ReadBack(cTexture* target, cTexture* input);

    int width = 0;
    int height = 0;
    cArray<std::uint8_t> history;
};
