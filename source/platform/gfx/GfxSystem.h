// The graphics system: what the display and the graphics hardware offer, and the factory of devices.
#pragma once

#include "platform/gfx/GfxObject.h"
#include "platform/gfx/GfxTypes.h"

namespace platform {

class cGfxDevice;

class cGfxSystem : public cGfxObject {
public:
    virtual int32_t GetLimits(cGfxLimits* caps) = 0;
    // The desktop's mode.
    virtual int32_t GetDesktopMode(cGfxDisplayMode* mode) = 0;
    // behaviour: CreateFlag bits with exactly one kind of vertex processing. The focus window is the one
    // whose focus matters and which full-screen devices take over; it must have been created with
    // SDL_WINDOW_OPENGL for the GL system. On success *device holds a new device and params the values
    // chosen; on failure *device is null.
    virtual int32_t CreateDevice(SDL_Window* focusWindow, uint32_t behaviour, cGfxPresentParams* params,
                                 cGfxDevice** device) = 0;

protected:
    cGfxSystem() = default;
};

// A new reference to the graphics system: the one installed with InstallGfxSystem, else a new system
// over SDL and OpenGL. Null when no display can be used.
cGfxSystem* CreateGfxSystem();

// Why the last CreateGfxSystem call over SDL and OpenGL gave null, in SDL's own words; empty when it
// has not failed.
const char* GfxSystemFailure();

// Makes later CreateGfxSystem calls hand out `system` (tests install a recording system this way); null
// goes back to SDL and OpenGL. The installed system is held by a reference of its own.
void InstallGfxSystem(cGfxSystem* system);

}  // namespace platform
