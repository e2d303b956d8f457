// A surface: something drawing can go into or be copied from (the device's back buffer, a level of a
// texture). Only its identity and reference count are visible to callers.
#pragma once

#include "platform/gfx/GfxObject.h"

namespace platform {

class cGfxSurface : public cGfxObject {
protected:
    cGfxSurface() = default;
    // A level of a texture: its references are the texture's.
    explicit cGfxSurface(cGfxObject* texture) : cGfxObject(texture) {}
};

}  // namespace platform
