// A surface of the GL back end: a framebuffer object drawn top row first, and its size. The device that
// made it owns the GL objects; a surface that outlives its device keeps only its reference count.
#pragma once

#include "platform/gfx/GfxSurface.h"

namespace platform {

class cGlSurface : public cGfxSurface {
public:
    cGlSurface(unsigned frameBuffer, int width, int height)
        : m_frameBuffer(frameBuffer), m_width(width), m_height(height)
    {
    }

    unsigned GetFrameBuffer() const { return m_frameBuffer; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    void Rebind(unsigned frameBuffer, int width, int height)
    {
        m_frameBuffer = frameBuffer;
        m_width = width;
        m_height = height;
    }
    // The device is gone: the framebuffer no longer exists.
    void Detach() { m_frameBuffer = 0; }

private:
    unsigned m_frameBuffer;
    int m_width;
    int m_height;
};

}  // namespace platform
