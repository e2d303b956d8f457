// A texture of the device: level 0 can be locked for its bytes (rows top first) and taken as a surface.
#pragma once

#include "platform/gfx/GfxObject.h"
#include "platform/gfx/GfxTypes.h"

namespace platform {

class cGfxSurface;

class cGfxTexture : public cGfxObject {
public:
    // flags: 0 or LockFlag::ReadOnly. Unlocking after a writing lock makes the new bytes the texture's.
    virtual int32_t Lock(uint32_t level, cGfxLockedLevel* locked, uint32_t flags) = 0;
    virtual int32_t Unlock(uint32_t level) = 0;
    // A new reference to the level as a surface; the caller releases it.
    virtual int32_t GetLevelSurface(uint32_t level, cGfxSurface** surface) = 0;

protected:
    cGfxTexture() = default;
};

}  // namespace platform
