// The device's eight lights, kept in world space. GL stores a light's position in eye space at the moment
// it is given, so the set sends every enabled light again whenever the view changes.
#pragma once

#include "platform/gfx/GfxTypes.h"

namespace platform {

class cGlLightSet {
public:
    static constexpr uint32_t kCount = 8;

    // Forgets every light and switches them all off.
    void Reset();
    // The light must have passed CheckLight.
    void Set(uint32_t index, const cGfxLight& light);
    int32_t Enable(uint32_t index, bool enable);
    // Lights are sent again before the next draw.
    void MarkViewChanged() { m_dirty = true; }
    // A light or the view changed since the lights were last sent.
    bool HasChanged() const { return m_dirty; }
    // Sends every enabled light with the eye space given as a modelview (view x eye mirror); leaves that
    // modelview loaded.
    void Send(const float viewToEye[16]);

    // A point light gives no light beyond its range. GL has no range, so a draw whose geometry lies wholly
    // out of a light's range switches that light off for the draw; RestoreAfterDraw switches it back.
    void CutOutOfRange(const float world[16], const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                       uint32_t stride);
    void RestoreAfterDraw();
    bool HasEnabledPointLight() const { return m_enabledPointLights != 0; }

private:
    struct cSlot {
        cGfxLight light;
        bool set = false;
        bool enabled = false;
        bool cut = false;
    };

    void SendLight(uint32_t index) const;
    void CountPointLights();

    cSlot m_slots[kCount];
    bool m_dirty = false;
    int m_enabledPointLights = 0;
    bool m_anyCut = false;
};

}  // namespace platform
