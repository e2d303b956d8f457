// A texture: one texture of the graphics device together with an optional copy of its texels on the
// CPU side as floating-point channel planes, on which textures are cleared and copied into each other.
//
// The device texture is made lazily: nothing is asked of the device until an operation needs it
// (locking, a channel transfer, loading, binding to a material stage). One level is made; mipmapped
// textures let the device make the others. A texture of the temporary kind never has a device texture
// and lives in its planes alone.
//
// Planes hold one float per texel, row after row (y = 0 the top row): the texel byte divided by 256,
// written back as trunc(v x 256) clamped to 0..255. An A8 texture has one plane (alpha); the two
// 32-bit formats have four: 0 alpha, 1 red, 2 green, 3 blue, plane c being byte 3 - c of the texel,
// whose bytes lie in memory as B, G, R, A.
//
// A texture that has no device texture (the temporary kind, a creation the device refused) or whose
// device texture cannot be locked (a render target) is never touched: Lock returns null, says so once
// in the log, and every operation that needs the texels reports failure and leaves its data as it was.
//
// Textures are owned by the resource manager, which names them, counts the model parts that use them
// (allocations) and keeps those bound by materials (bindings). No lock of its own: the thread that
// loads resources (the job thread during a world load) makes, fills and deletes textures while no frame
// draws them; the device takes what was made or filled on the job thread at the texture's next use on
// the main thread.
#pragma once

#include "base/Array.h"
#include "base/String.h"
#include "engine/core/Module.h"

#include <cstdint>

class cFS_File;
class cMaterial;
class cModel;

namespace platform
{
class cGfxSurface;
class cGfxTexture;
} // namespace platform

// Format indices into the renderer's tables of device formats and bytes per pixel; the bytes per
// pixel are also the number of channel planes.
namespace TextureFormat
{
enum : int
{
    None = 0,
    A8 = 1,
    X8R8G8B8 = 2,
    A8R8G8B8 = 3,
};
}

// How the device texture is made: managed (normal, mipmapped), default pool (dynamic, render target;
// lost on a device reset), system memory, or none at all (temporary).
namespace TextureKind
{
enum : int
{
    Normal = 0,
    Mipmapped = 1,
    Dynamic = 2,
    RenderTarget = 3,
    SystemMemory = 4,
    Temporary = 5,
};
}

// Channels of ClearChannel and CopyFrom: one plane, the three colour planes, or all of them.
namespace TextureChannel
{
enum : int
{
    A = 0,
    R = 1,
    G = 2,
    B = 3,
    Color = 4,
    All = 5,
};
}

// How CopyFrom resamples a source of another size: not at all (the copy is refused), from the nearest
// texel, or bilinearly.
namespace CopyFilter
{
enum : int
{
    Off = 0,
    Point = 1,
    Linear = 2,
};
}

// The texture's description and, while it is locked, level 0's memory.
struct cTextureImage
{
    int format = TextureFormat::None;
    int width = 0;
    int height = 0;
    bool locked = false;
    int bytesPerPixel = 0;
    int pitch = 0;                 // bytes per row while locked, else 0
    std::uint8_t* bits = nullptr;  // level 0 while locked, else null
};

// A model part that uses the texture at a stage. Arrays find and remove records by comparing their
// bytes, so every record is free of padding.
struct cTextureAllocation
{
    cModel* model;
    int part;
    int stage;
};

// A material that binds the texture to a stage; stage -1 marks the material that owns the texture as
// one of its local textures.
struct cTextureBinding
{
    cMaterial* material;
    int stage;
    int unused = 0; // fills the record to its alignment, so that equal records have equal bytes
};

class cTexture : public cModule
{
public:
    // The largest width or height a texture may have: its planes and texels must fit the memory
    // manager's sizes.
    static constexpr int MaxSize = 16384;

    // Named "!NULL", type "TEXTURE": no device texture, format none, size 0, temporary, no planes.
    cTexture();
    // Destroy; the allocation and binding records go with the texture.
    ~cTexture() override;

    // Starts over as a texture of that name, size, kind and format (a TextureFormat index), with planes
    // when asked (not filled); the device texture is not made here. Whatever the texture held before
    // goes first ("Texture already exists. Overwriting." when it had a device texture). False, with a
    // message and nothing changed, for a size outside 0..MaxSize or an unknown format.
    bool Create(const cString& name, int width, int height, int kind, bool withChannels, int format);
    // Makes the device texture once. A temporary texture makes none and says so at every call; a
    // creation the device refuses is logged and not tried again until the texture is created anew.
    void PrepareForRendering();
    // Lets the device texture go, so that the next PrepareForRendering makes it again (dynamic textures
    // and render targets around a device reset).
    void Unprepare();
    // Frees the planes and the device texture ("References remained: n" when others still hold it);
    // the texture is temporary again.
    void Destroy();

    // Prepares when needed and locks the whole of level 0; the caller unlocks. Null when the texture
    // has no device texture or the device refuses the lock.
    cTextureImage* Lock(bool readOnly);
    void Unlock();
    // Level 0 as a surface (a new reference, which the caller releases); null without a device texture.
    platform::cGfxSurface* GetSurface();

    // One zeroed plane of width x height floats per channel of the format ("ChannelData already
    // exists." when there are planes already).
    void CreateChannelData();
    void FreeChannelData();
    // The device texture's texels into the planes, and back. False, with the planes and the texture
    // as they were, when there are no planes or the texture cannot be locked.
    bool ReadChannelData();
    bool WriteChannelData();
    // WriteChannelData when the planes changed since they were last written.
    void FlushChannelData();

    // These change the planes only (made and read first when missing) and mark them changed; the device
    // texture gets the result when it is flushed or a material that binds it updates.
    // Sets one plane (channels 0..3), or the three colour planes (4 and 5: alpha stays); on an A8
    // texture any channel is its one plane.
    void ClearChannel(int channel, float value);
    // Every plane from the colour's bytes / 256 (an A8 texture from the alpha byte).
    void Clear(std::uint32_t argb);
    // Copies channels of source into this texture, resampled with the filter when the sizes differ.
    // A single source channel fills one plane, the colour planes (4) or all four (5); the colour
    // channel (4) of the source is the mean of its colour planes, and "all" (5) into one plane is that
    // mean times this texture's own alpha. An A8 texture takes part with its one plane.
    void CopyFrom(cTexture* source, int sourceChannel, int destinationChannel, int filter);

    // Fills the texture from "Textures/" + fileName + ".ztx" of the data folder, as A8R8G8B8 of the
    // kind given. False, with nothing changed, when the file is missing (silently) or damaged (a header
    // that is cut short, sizes outside 1..MaxSize, a picture larger than the texture, or a file shorter
    // than its texels; logged with the texture name as the source). Bytes after the texels are
    // ignored. Also false when the texels cannot be written into the device texture.
    bool Load(const cString& name, const cString& fileName, int kind, bool withChannels);
    // Decodes the JPEG file at path (relative to the working folder) into a mipmapped A8R8G8B8 texture:
    // a picture of at most 1024 x 1024 lies opaque in the top-left corner of a 1024 x 1024 texture of
    // transparent white, a larger one fills a texture of its own size. False when the picture cannot
    // be decoded (nothing is created) or its texels cannot be written into the device texture.
    bool LoadJpeg(const cString& path, const cString& name);

    platform::cGfxTexture* GetD3DTexture() const { return d3dTexture; }
    int GetWidth() const { return image.width; }
    int GetHeight() const { return image.height; }
    int GetFormat() const { return image.format; }
    int GetKind() const { return kind; }
    // The part of the texture that holds a picture; 0 for textures made empty.
    int GetPictureWidth() const { return pictureWidth; }
    int GetPictureHeight() const { return pictureHeight; }
    // Picture size / texture size; 0 for a texture of no size.
    float GetPictureScaleU() const;
    float GetPictureScaleV() const;
    // The part of the texture whose texels reach an alpha of at least minimumAlpha (1 to 255), in 0..1
    // of its width and height (u0, v0, u1, v1): for a texture filled from its file, the box of those
    // texels, one texel wider on every side for the filtering between texels (empty when none does);
    // the whole texture for any other, and again once its texels are written in any other way, and
    // for a minimumAlpha of 0 or less.
    void GetShownRect(int minimumAlpha, float rect[4]) const;
    // The outline of those texels is told by how far they reach along directions every 22.5 degrees,
    // direction k at the angle k x 22.5 degrees from +u toward +v.
    static constexpr int OutlineDirections = 16;
    // The unit vector (x, y) of outline direction k.
    static void GetOutlineDirection(int k, float& x, float& y);
    // The reach, in texels, of the texels whose alpha is at least minimumAlpha along each outline
    // direction: the greatest x cos a + y sin a over them, filtering margin included, rounded up.
    // False where GetShownRect gives the whole texture and for textures wider or taller than 8192
    // texels; nothing is reached when its box is empty.
    bool GetShownReaches(int minimumAlpha, float reaches[OutlineDirections]) const;
    // Changes each time the shown part is given up or found again (a load, a lock for writing): what
    // was worked out from the shown part under another number is out of date. No two textures share a
    // number, so a texture made where a deleted one lay is not taken for it.
    std::uint32_t GetShownVersion() const { return shownVersion; }

    bool HasChannelData() const { return hasChannelData; }
    bool IsChannelDataDirty() const { return channelsDirty; }
    // Plane i (0 alpha, 1 red, 2 green, 3 blue; 0 alone on A8), or null when there is no such plane.
    float* GetChannelPlane(int i) const;

    // The resource manager counts the allocations of a managed texture; a permanent one survives its
    // clean-up.
    bool IsManaged() const { return managed; }
    void SetManaged() { managed = true; }
    bool IsPermanent() const { return permanent; }
    void SetPermanent() { permanent = true; }
    cArray<cTextureAllocation>& GetAllocations() { return allocations; }
    cArray<cTextureBinding>& GetBindings() { return bindings; }

private:
    // The number of planes of the format: its bytes per pixel.
    int GetPlaneCount() const;
    // Unlocks and releases the device texture, with the message when others still hold it.
    void ReleaseD3DTexture();
    // Makes and reads the planes when there are none, logging the line given.
    void EnsureChannelData(cTexture* texture, const cString& line);
    // The source's planes at this texture's size, into planes of their own.
    void Resample(const cTexture* source, int filter, float* const* resampled) const;
    // The channel table of CopyFrom over this texture's planes.
    void TransferChannels(const float* const* sourcePlanes, int sourceChannel, int destinationChannel);
    // Loading a ".ztx" file's texels from the file's position, after Create.
    bool FillFromFile(cFS_File* file);
    void ShowWhole();
    // The shown rectangle of the texels as locked (A8R8G8B8).
    void FindShownRect(const cTextureImage& texels);

    platform::cGfxTexture* d3dTexture = nullptr;
    cTextureImage image;
    int pictureWidth = 0;
    int pictureHeight = 0;
    bool prepared = false;
    int kind = TextureKind::Temporary;
    bool hasChannelData = false;
    float* channels[4] = {};
    bool channelsDirty = false;
    bool permanent = false;
    cArray<cTextureAllocation> allocations;
    cArray<cTextureBinding> bindings;
    bool managed = false;
    // A failed lock is logged once per creation, since materials retry every frame.
    bool lockFailureLogged = false;
    // Indexed by alpha: the box (left, top, right, bottom, in texels, right and bottom past the end)
    // of the texels whose alpha is at least that, filtering margin included; unused while shownWhole.
    std::uint16_t shownBoxes[256][4] = {};
    // Indexed the same way: the reaches of GetShownReaches.
    std::int16_t shownReaches[256][OutlineDirections] = {};
    static constexpr int MaxOutlinedSize = 8192;
    bool outlined = false;
    bool shownWhole = true;
    std::uint32_t shownVersion = 0;
};
