/*
 * Answers limit, desktop-mode and device-creation requests from values that a test sets, and logs
 * each request with its result. One mutex guards the settings, the refusal count, the
 * newest-device pointer and the log. It is not recursive, so a method has to let go of it before
 * calling another one that locks. CreateDevice checks its arguments, works out the parameters,
 * spends a refusal if one is pending, and only then builds a device.
 */
#include "platform/gfx/RecordingSystem.h"

#include "platform/gfx/GfxRules.h"
#include "platform/gfx/RecordingDevice.h"

#include <algorithm>

namespace platform {

cRecordingSystem::cRecordingSystem()
{
    m_caps.maxTextureWidth = m_caps.maxTextureHeight = 4096;
    m_caps.maxSimultaneousTextures = m_caps.maxTextureBlendStages = 8;
    m_mode.width = 1024;
    m_mode.height = 768;
    m_mode.refreshRate = 60;
    m_mode.format = PixelFormat::X8R8G8B8;
}

void cRecordingSystem::SetCaps(const cGfxLimits& caps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_caps = caps;
}

void cRecordingSystem::SetDisplayMode(const cGfxDisplayMode& mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

void cRecordingSystem::SetWindowSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windowWidth = width;
    m_windowHeight = height;
}

void cRecordingSystem::RefuseDevices(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusals = count;
}

cRecordingDevice* cRecordingSystem::GetLastDevice() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastDevice;
}

std::vector<cRecordedCall> cRecordingSystem::GetCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<std::string> cRecordingSystem::GetCallTexts() const
{
    std::vector<std::string> texts;
    // GetCalls returns a copy made under the lock, so the texts are built without holding it and
    // calls recorded meanwhile are left out.
    for (const cRecordedCall& call : GetCalls())
        texts.push_back(call.Text());
    return texts;
}

void cRecordingSystem::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void cRecordingSystem::Record(const cRecordedCall& call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
}

void cRecordingSystem::Forget(cRecordingDevice* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An older device going away must not clear the pointer to a newer one: with A created before
    // B, forgetting A leaves B in place.
    if (m_lastDevice == device)
        m_lastDevice = nullptr;
}

int32_t cRecordingSystem::Choose(const cGfxPresentParams& asked, cGfxPresentParams* chosen) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ChoosePresentParams(asked, m_windowWidth, m_windowHeight, m_mode.format, chosen);
}

uint32_t cRecordingSystem::GetMaxTextureSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One limit serves both sides, so the smaller counts: caps of 4096 by 2048 give 2048.
    return std::min(m_caps.maxTextureWidth, m_caps.maxTextureHeight);
}

int32_t cRecordingSystem::GetLimits(cGfxLimits* caps)
{
    cRecordedCall call;
    call.call = eGfxCall::GetLimits;
    if (caps) {
        // The lock ends with this block, because Record below takes the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        *caps = m_caps;
    } else {
        call.result = GfxResult::InvalidCall;
    }
    Record(call);
    return call.result;
}

int32_t cRecordingSystem::GetDesktopMode(cGfxDisplayMode* mode)
{
    cRecordedCall call;
    call.call = eGfxCall::GetDesktopMode;
    if (mode) {
        std::lock_guard<std::mutex> lock(m_mutex);
        *mode = m_mode;
    } else {
        call.result = GfxResult::InvalidCall;
    }
    Record(call);
    return call.result;
}

int32_t cRecordingSystem::CreateDevice(SDL_Window* /*focusWindow: none here*/, uint32_t behaviour,
                                       cGfxPresentParams* params, cGfxDevice** device)
{
    cRecordedCall call;
    call.call = eGfxCall::CreateDevice;
    call.args[0] = behaviour;
    // This failure is logged too, with the behaviour but before any parameters are copied, as
    // params may be null.
    if (!device || !params) {
        call.result = GfxResult::InvalidCall;
        Record(call);
        return call.result;
    }
    *device = nullptr;
    // The log holds the parameters as asked for; a success replaces them below with the chosen
    // ones.
    call.params = *params;
    cGfxPresentParams chosen;
    call.result = IsValidBehaviour(behaviour) ? Choose(*params, &chosen) : GfxResult::InvalidCall;
    if (call.result == GfxResult::Ok) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A refusal is spent only on a request that passed the checks: after RefuseDevices(1), an
        // invalid request gets InvalidCall and the next valid one NotAvailable.
        if (m_refusals > 0) {
            --m_refusals;
            call.result = GfxResult::NotAvailable;
        }
    }
    if (call.result == GfxResult::Ok) {
        cRecordingDevice* created = new cRecordingDevice(this, chosen);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastDevice = created;
        }
        *params = chosen;
        call.params = chosen;
        *device = created;
    }
    Record(call);
    return call.result;
}

}  // namespace platform
