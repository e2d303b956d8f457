/*
 * Hands out level 0 of an in-memory texture as a surface that is a member of the texture itself.
 */
#include "platform/gfx/RecordingTexture.h"

namespace platform {

cRecordingTexture::cRecordingTexture(const cGfxTextureDesc& desc, std::shared_ptr<cGfxTextureRegistry> registry,
                                     const std::string& label)
    : cGfxMemoryTexture(desc, std::move(registry), true), m_label(label), m_surface(label + ".Level0", this)
{
}

cRecordingTexture::~cRecordingTexture()
{
    LeaveRegistry();
}

int32_t cRecordingTexture::GetLevelSurface(uint32_t level, cGfxSurface** surface)
{
    if (!surface || level != 0)
        return GfxResult::InvalidCall;
    // The surface lives inside the texture, so the caller's reference is counted on the texture.
    AddRef();
    *surface = &m_surface;
    return GfxResult::Ok;
}

}  // namespace platform
