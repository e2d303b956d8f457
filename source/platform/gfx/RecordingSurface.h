// A surface of the recording device, known by its label in the recorded calls: the back buffer, or level
// 0 of a recording texture (a part of it).
#pragma once

#include "platform/gfx/GfxSurface.h"

#include <string>

namespace platform {

class cRecordingTexture;

class cRecordingSurface : public cGfxSurface {
public:
    explicit cRecordingSurface(const char* label) : m_label(label) {}
    cRecordingSurface(std::string label, cRecordingTexture* texture);

    const std::string& GetLabel() const { return m_label; }
    // Null for the back buffer.
    cRecordingTexture* GetTexture() const { return m_texture; }

private:
    std::string m_label;
    cRecordingTexture* m_texture = nullptr;
};

}  // namespace platform
