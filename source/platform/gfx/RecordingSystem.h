// A graphics system without a display, for tests: its caps, desktop mode and window size are set by the
// test, it can refuse device creations, and it records its own calls as its devices do.
#pragma once

#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/RecordedCall.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

class cRecordingDevice;

class cRecordingSystem : public cGfxSystem {
public:
    // Caps 4096 x 4096 with 8 stages, a 1024 x 768 desktop in X8R8G8B8 at 60 Hz, an 800 x 600 window.
    cRecordingSystem();

    void SetCaps(const cGfxLimits& caps);
    void SetDisplayMode(const cGfxDisplayMode& mode);
    // The client size a windowed back buffer of 0 by 0 takes.
    void SetWindowSize(int width, int height);
    // The next `count` device creations fail with NotAvailable.
    void RefuseDevices(int count);
    // The newest device that still exists, or null. Not a new reference.
    cRecordingDevice* GetLastDevice() const;

    std::vector<cRecordedCall> GetCalls() const;
    std::vector<std::string> GetCallTexts() const;
    void ClearCalls();

    int32_t GetLimits(cGfxLimits* caps) override;
    int32_t GetDesktopMode(cGfxDisplayMode* mode) override;
    int32_t CreateDevice(SDL_Window* focusWindow, uint32_t behaviour, cGfxPresentParams* params,
                         cGfxDevice** device) override;

private:
    friend class cRecordingDevice;

    ~cRecordingSystem() override = default;
    void Record(const cRecordedCall& call);
    void Forget(cRecordingDevice* device);
    // The parameters a device gets, by the same rules as the GL system.
    int32_t Choose(const cGfxPresentParams& asked, cGfxPresentParams* chosen) const;
    // The largest texture side its devices accept.
    uint32_t GetMaxTextureSize() const;

    mutable std::mutex m_mutex;
    cGfxLimits m_caps;
    cGfxDisplayMode m_mode;
    int m_windowWidth = 800;
    int m_windowHeight = 600;
    int m_refusals = 0;
    cRecordingDevice* m_lastDevice = nullptr;
    std::vector<cRecordedCall> m_calls;
};

}  // namespace platform
