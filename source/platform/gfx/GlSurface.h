// A surface of the GL back end: the back buffer, a framebuffer object the device owns, drawn top row
// first; or level 0 of a texture, a part of it, whose framebuffer the texture makes when it is a render
// target. A back buffer that outlives its device keeps only its reference count.
#pragma once

#include "platform/gfx/GfxSurface.h"

#include <cstdint>

namespace platform {

class cGlTexture;

class cGlSurface : public cGfxSurface {
public:
    // The back buffer.
    cGlSurface(unsigned frameBuffer, int width, int height, uint32_t format);
    // Level 0 of the texture.
    explicit cGlSurface(cGlTexture* texture);

    // Null for the back buffer.
    cGlTexture* GetTexture() const { return m_texture; }
    int GetWidth() const;
    int GetHeight() const;
    uint32_t GetFormat() const;
    // The device's thread: the framebuffer that drawing into the surface uses (a render target's is made
    // on first use); 0 for the levels of other textures and once the device is gone.
    unsigned GetFrameBuffer() const;

    void Rebind(unsigned frameBuffer, int width, int height, uint32_t format);
    // The device is gone: the framebuffer no longer exists.
    void Detach() { m_frameBuffer = 0; }

private:
    cGlTexture* m_texture = nullptr;
    unsigned m_frameBuffer = 0;
    int m_width = 0;
    int m_height = 0;
    uint32_t m_format = 0;
};

}  // namespace platform
