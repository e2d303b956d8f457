/*
 * Defines the texture-backed constructor where cRecordingTexture is a complete type, so that its
 * pointer can convert for cGfxSurface.
 */
#include "platform/gfx/RecordingSurface.h"

#include "platform/gfx/RecordingTexture.h"

namespace platform {

cRecordingSurface::cRecordingSurface(std::string label, cRecordingTexture* texture)
    : cGfxSurface(texture), m_label(std::move(label)), m_texture(texture)
{
}

}  // namespace platform
