// The graphics system over SDL's video subsystem and OpenGL.
#pragma once

#include "platform/gfx/GfxSystem.h"

namespace platform {

class cGlSystem : public cGfxSystem {
public:
    // Starts SDL's video subsystem; null when it cannot start, with SDL's reason kept for Failure.
    static cGlSystem* Create();
    static const char* Failure();

    int32_t GetLimits(cGfxLimits* caps) override;
    int32_t GetDesktopMode(cGfxDisplayMode* mode) override;
    int32_t CreateDevice(SDL_Window* focusWindow, uint32_t behaviour, cGfxPresentParams* params,
                         cGfxDevice** device) override;

private:
    cGlSystem() = default;
    ~cGlSystem() override;

    bool QueryCaps();

    bool m_capsKnown = false;
    cGfxLimits m_caps;
};

}  // namespace platform
