// A texture of the GL back end. Level 0 lives in memory (cGfxMemoryTexture); the GL object is made, and
// changed bytes are uploaded, on the device's thread when the texture is next drawn with. A render
// target has no copy in memory: its GL texture is drawn into through a framebuffer object, and it cannot
// be locked. A system-memory texture never gets a GL object and draws as none.
//
// GL objects of a texture released on another thread wait on the device's deletion list.
#pragma once

#include "platform/gfx/GfxMemoryTexture.h"
#include "platform/gfx/GlSurface.h"

#include <memory>

namespace platform {

class cGlDeletionList;

class cGlTexture : public cGfxMemoryTexture {
public:
    cGlTexture(const cGfxTextureDesc& desc, std::shared_ptr<cGfxTextureRegistry> registry,
               std::shared_ptr<cGlDeletionList> deletions);

    int32_t GetLevelSurface(uint32_t level, cGfxSurface** surface) override;

    // The rest runs on the device's thread.

    // Binds the texture to the active unit for drawing with the filters (TextureFilter values by
    // FilterKind - Mag), first making its GL object and uploading changed bytes. 0 when it draws as none.
    // *unitObject numbers the GL object the active unit was last bound to: the texture is not bound again
    // when it is its own, and the number becomes the texture's.
    unsigned BindForDrawing(const uint32_t filters[3], uint64_t* unitObject);
    // A render target's framebuffer, made on first use; 0 for other textures or when it cannot be made.
    // The framebuffer binding is left as it was.
    unsigned PrepareFrameBuffer();
    // The GL texture name, 0 until one is made.
    unsigned GetName() const { return m_name; }
    // Whether every texel the GL object holds, in every level, samples with an alpha of 1: a format
    // without alpha, or bytes last uploaded whose alpha is 255 throughout.
    bool HasOpaqueAlpha() const { return m_opaqueAlpha; }

    // A reset: besides the bytes, the GL objects go (contents and all).
    void LoseContents() override;
    // The device and its context are gone, and every GL object with them.
    void LeaveDevice();

private:
    ~cGlTexture() override;

    void MakeGlObject();
    void Upload(const unsigned char* bytes);
    void MakeMipmaps(const unsigned char* bytes);
    void ApplyFilters(const uint32_t filters[3]);
    void DeleteGlObjects();
    bool HasMipmaps() const { return (GetDesc().usage & TextureUsage::AutoGenMipmap) != 0; }
    bool IsSingleTexel() const { return GetDesc().width == 1 && GetDesc().height == 1; }

    std::shared_ptr<cGlDeletionList> m_deletions;
    cGlSurface m_surface;
    bool m_deviceGone = false;
    unsigned m_name = 0;
    uint64_t m_object = 0;  // this texture's GL object among all made on the device's thread, from 1
    unsigned m_frameBuffer = 0;
    uint32_t m_filters[3];  // what the GL object was last given
    bool m_texelsAlike = false;  // as the bytes last uploaded were
    bool m_opaqueAlpha = false;
};

}  // namespace platform
