// A texture of the device: level 0 can be locked for its bytes (rows top first) and taken as a surface.
// Locking, unlocking and releasing work on any thread.
#pragma once

#include "platform/gfx/GfxObject.h"
#include "platform/gfx/GfxTypes.h"

namespace platform {

class cGfxSurface;

class cGfxTexture : public cGfxObject {
public:
    // Level 0 only, one lock at a time; render targets cannot be locked. Rows are width x bytes per texel
    // long: B, G, R, A for the 32-bit formats, one byte for A8. flags: 0 or LockFlag::ReadOnly. Unlocking
    // after a writing lock makes the new bytes the texture's; they reach drawing at its next draw.
    virtual int32_t Lock(uint32_t level, cGfxLockedLevel* locked, uint32_t flags) = 0;
    virtual int32_t Unlock(uint32_t level) = 0;
    // A new reference to the level as a surface; the caller releases it. The surface's references are the
    // texture's.
    virtual int32_t GetLevelSurface(uint32_t level, cGfxSurface** surface) = 0;

protected:
    cGfxTexture() = default;
};

}  // namespace platform
