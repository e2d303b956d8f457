// A texture of the recording device, known by its label in the recorded calls ("Texture1", its level
// "Texture1.Level0"). Level 0 lives in memory for every kind, render targets included: they cannot be
// locked, but a read-back copies their bytes, which a test sets in place of drawing.
#pragma once

#include "platform/gfx/GfxMemoryTexture.h"
#include "platform/gfx/RecordingSurface.h"

#include <string>

namespace platform {

class cRecordingTexture : public cGfxMemoryTexture {
public:
    cRecordingTexture(const cGfxTextureDesc& desc, std::shared_ptr<cGfxTextureRegistry> registry,
                      const std::string& label);

    int32_t GetLevelSurface(uint32_t level, cGfxSurface** surface) override;
    const std::string& GetLabel() const { return m_label; }

    // For tests: level 0's bytes, rows of GetPitch() bytes, top row first. Unguarded: only while no other
    // thread uses the texture.
    unsigned char* GetBytes() { return UnguardedCopy().data(); }

private:
    ~cRecordingTexture() override;

    std::string m_label;
    cRecordingSurface m_surface;
};

}  // namespace platform
