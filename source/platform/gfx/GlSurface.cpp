/*
 * Answers for size, format and framebuffer come from the texture if the surface has one, otherwise
 * from the values last given to the constructor or Rebind.
 */
#include "platform/gfx/GlSurface.h"

#include "platform/gfx/GlTexture.h"

namespace platform {

cGlSurface::cGlSurface(unsigned frameBuffer, int width, int height, uint32_t format)
    : m_frameBuffer(frameBuffer), m_width(width), m_height(height), m_format(format)
{
}

cGlSurface::cGlSurface(cGlTexture* texture) : cGfxSurface(texture), m_texture(texture) {}

int cGlSurface::GetWidth() const
{
    return m_texture ? int(m_texture->GetDesc().width) : m_width;
}

int cGlSurface::GetHeight() const
{
    return m_texture ? int(m_texture->GetDesc().height) : m_height;
}

uint32_t cGlSurface::GetFormat() const
{
    return m_texture ? m_texture->GetDesc().format : m_format;
}

unsigned cGlSurface::GetFrameBuffer() const
{
    // Asked for each time, not stored: the texture deletes its framebuffer when it loses its
    // contents and makes another on a later request.
    return m_texture ? m_texture->PrepareFrameBuffer() : m_frameBuffer;
}

void cGlSurface::Rebind(unsigned frameBuffer, int width, int height, uint32_t format)
{
    m_frameBuffer = frameBuffer;
    m_width = width;
    m_height = height;
    m_format = format;
}

}  // namespace platform
