/*
 * Keeps the texels of a texture in two places: a device texture, made when first locked or
 * prepared, and optional float planes, one per channel, for editing and copying. Create only
 * records size, format and kind; Load and LoadJpeg then fill the texels. Edits of the planes set
 * channelsDirty and reach the device when FlushChannelData runs. Loading a .ztx file into a device
 * texture also measures, for each alpha, the part that can show, by which sprites trim their
 * quads; a lock for writing discards that measure.
 */
#include "engine/render/Texture.h"

#include "base/MemoryManager.h"
#include "engine/core/Console.h"
#include "engine/core/FS_File.h"
#include "engine/core/FileSystem.h"
#include "engine/render/Jpeg.h"
#include "engine/render/Screen.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

using namespace platform;

namespace
{

// How each kind below the temporary one is made on the device.
struct cKindCreation
{
    std::uint32_t usage;
    std::uint32_t pool;
};
// Indexed by the kind itself, so the entries must stand in the order of the kind values. Temporary
// has no entry, and PrepareForRendering checks the range before it looks one up.
const cKindCreation KindCreations[TextureKind::Temporary] = {
    {0, MemoryPool::Managed},
    {TextureUsage::AutoGenMipmap, MemoryPool::Managed},
    {TextureUsage::Dynamic, MemoryPool::Default},
    {TextureUsage::RenderTarget, MemoryPool::Default},
    {0, MemoryPool::SystemMem},
};

// A ".ztx" file: four little-endian int32 (texture width and height, picture width and height), then
// the texels, rows top first, each B, G, R, A.
constexpr int TextureFileHeaderSize = 16;

struct cTextureFileHeader
{
    int width = 0;
    int height = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};

// Pictures up to this size lie in a texture of this size; larger ones get their own.
constexpr int JpegCanvasSize = 1024;

// Planes run from 0 to 255/256, not to 1: dividing by a power of two is exact, so PlaneToByte
// gives the same byte back (128 becomes 0.5 and then 128 again).
float ByteToPlane(std::uint8_t byte)
{
    return byte / 256.0f;
}

// Cuts the fraction off and clamps at both ends: 0.7 gives 179.2 and so 179, while 1.0 gives 256,
// which a byte cannot hold, and becomes 255.
std::uint8_t PlaneToByte(float value)
{
    const float scaled = value * 256.0f;
    // Written as a negated comparison because every comparison with a NaN is false; a plain
    // "scaled < 0" would let it through to the cast.
    if (!(scaled >= 0.0f)) // negative, or not a number
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(scaled);
}

cString SizeText(int width, int height)
{
    return cString(width, 0) + " x " + cString(height, 0);
}

// What makes the file unusable as a texture, or empty when nothing does. Reads the header.
cString FindDamage(cFS_File* file, cTextureFileHeader* header)
{
    const int size = file->GetSize();
    if (size < TextureFileHeaderSize)
        return "its " + cString(size, 0) + " bytes are too few for the header";
    file->Seek(0);
    file->ReadInt(&header->width);
    file->ReadInt(&header->height);
    file->ReadInt(&header->pictureWidth);
    file->ReadInt(&header->pictureHeight);
    // This test must come before the size in bytes is worked out below, as only sizes within the
    // range keep that product from overflowing.
    if (header->width < 1 || header->width > cTexture::MaxSize || header->height < 1 ||
        header->height > cTexture::MaxSize)
        return "its size " + SizeText(header->width, header->height) + " is outside 1 .. " +
               cString(cTexture::MaxSize, 0);
    // A picture of 0 x 0 passes; one larger than the texture would give picture scales above 1.
    if (header->pictureWidth < 0 || header->pictureWidth > header->width || header->pictureHeight < 0 ||
        header->pictureHeight > header->height)
        return "its picture of " + SizeText(header->pictureWidth, header->pictureHeight) +
               " does not fit its size " + SizeText(header->width, header->height);
    // Sizes up to MaxSize keep this within an int. Bytes after the texels are left unread, as files
    // written by older tools may carry them.
    const int expected = TextureFileHeaderSize + header->width * header->height * 4;
    // A 64 x 64 texture needs 16 + 64 x 64 x 4 = 16400 bytes; a shorter file is refused here,
    // before Load touches the texture.
    if (size < expected)
        return "a texture of " + SizeText(header->width, header->height) + " takes " + cString(expected, 0) +
               " bytes, the file has " + cString(size, 0);
    return "";
}

// The caller owns the plane and gives it back with MemFree. It starts at zero, which is what a
// plane keeps when no texels can be read into it.
float* NewPlane(int elements)
{
    float* plane = static_cast<float*>(MemAlloc(elements * static_cast<int>(sizeof(float)), __FILE__, __LINE__));
    std::memset(plane, 0, static_cast<std::size_t>(elements) * sizeof(float));
    return plane;
}

} // namespace

cTexture::cTexture()
{
    SetName("!NULL");
    type = "TEXTURE";
}

cTexture::~cTexture()
{
    Destroy();
}

// Replaces whatever the texture held. Wrong arguments are refused before anything is destroyed, so
// the old contents survive a failed call. No device texture is made here: that waits for the first
// Lock or PrepareForRendering. A size of 0 is accepted.
bool cTexture::Create(const cString& textureName, int width, int height, int textureKind, bool withChannels,
                      int format)
{
    if (width < 0 || width > MaxSize || height < 0 || height > MaxSize)
    {
        Log("Cannot create texture '" + textureName + "'. Its size " + SizeText(width, height) +
                " is outside 0 .. " + cString(MaxSize, 0) + ".",
            3);
        return false;
    }
    if (format < 0 || format >= TextureFormatCount)
    {
        Log("Cannot create texture '" + textureName + "'. Its format " + cString(format, 0) + " is unknown.", 3);
        return false;
    }
    if (d3dTexture != nullptr)
        Log("Texture already exists. Overwriting.", 2);
    // Planes of the old size, or a creation the device refused, must not outlive the old texture.
    Destroy();

    // Reset only after Destroy, which still needs the old image.locked to unlock the old device
    // texture before releasing it.
    image = cTextureImage();
    image.format = format;
    image.width = width;
    image.height = height;
    image.bytesPerPixel = g_textureBytesPerPixel[format];
    name = textureName; // not SetName: the texture is named as it stands in its lists
    lockFailureLogged = false;
    ShowWhole();
    // The planes take their count and size from the image, so its fields must be set by now.
    if (withChannels)
        CreateChannelData();
    // Set after Destroy, which turns the kind back to Temporary.
    kind = textureKind;
    return true;
}

// Makes the device texture, with room for the texels but none written. Calls after the first do
// nothing until Unprepare or Destroy clears the flag.
void cTexture::PrepareForRendering()
{
    if (prepared)
        return;
    if (kind == TextureKind::Temporary)
    {
        cConsole::Log("Texture " + name + ": Warning! Temporary textures cannot be prepared for rendering.", 0, "", "");
        return;
    }
    // Set before the attempt and kept when it fails, so a creation the device refused is not tried
    // again at every Lock.
    prepared = true;
    if (kind >= TextureKind::Normal && kind < TextureKind::Temporary && g_d3dDevice != nullptr)
    {
        const cKindCreation& creation = KindCreations[kind];
        const std::int32_t result = g_d3dDevice->CreateTexture(
            static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height), 1, creation.usage,
            g_textureFormats[image.format], creation.pool, &d3dTexture);
        if (result >= 0 && d3dTexture != nullptr)
            return;
        // Lock and GetSurface take a null pointer to mean that there is no device texture, so a
        // failed creation must leave null behind.
        d3dTexture = nullptr;
    }
    Log("Texture cannot be prepared for rendering.", 0);
}

// Drops the device texture but leaves the prepared flag to the caller; Unprepare and Destroy both
// clear it.
void cTexture::ReleaseD3DTexture()
{
    if (d3dTexture == nullptr)
        return;
    // Must come before the release: Unlock needs the device texture, and it also clears
    // image.bits, which would otherwise point into released memory.
    if (image.locked)
        Unlock();
    // The count left is what others still hold. It is only logged; this texture gives up its own
    // pointer either way.
    const std::uint32_t remaining = d3dTexture->Release();
    if (remaining != 0)
        Log("References remained: " + cString(static_cast<int>(remaining), 0), 0);
    d3dTexture = nullptr;
}

// The kind, the size and the planes stay, so a later Lock can make a device texture again; the
// texels then have to be written anew.
void cTexture::Unprepare()
{
    if (!prepared)
        return;
    prepared = false;
    ReleaseD3DTexture();
}

// Plane changes not yet flushed are lost. The Temporary kind left behind keeps Lock from making a
// new device texture until Create sets another kind.
void cTexture::Destroy()
{
    FreeChannelData();
    ReleaseD3DTexture();
    prepared = false;
    kind = TextureKind::Temporary;
}

// Returns this texture's own image, with bits and pitch filled in until Unlock, or null on
// failure. Rows lie pitch bytes apart, which may be more than the width takes. A lock for writing
// also marks the whole texture as shown, so what can show must be measured after it.
cTextureImage* cTexture::Lock(bool readOnly)
{
    // A temporary texture can make nothing; its warning on every attempt would flood the log when a
    // material retries it each frame, so the failure below says it once.
    if (!prepared && kind != TextureKind::Temporary)
        PrepareForRendering();
    cGfxLockedLevel level;
    const bool lockedNow = d3dTexture != nullptr &&
                           d3dTexture->Lock(0, &level, readOnly ? std::uint32_t(LockFlag::ReadOnly) : 0u) >= 0 &&
                           level.bits != nullptr;
    if (!lockedNow)
    {
        if (!lockFailureLogged)
            Log("Cannot lock texture '" + name + "'. " +
                    (d3dTexture == nullptr ? "It has no device texture." : "The device refuses to lock it."),
                3);
        // Only Create clears this, so a texture logs one lock failure in its life between two
        // creations, even if some locks succeed in between.
        lockFailureLogged = true;
        return nullptr;
    }
    image.pitch = level.pitch;
    image.bits = static_cast<std::uint8_t*>(level.bits);
    image.locked = true;
    // Whoever writes the texels may show any of them.
    if (!readOnly)
        ShowWhole();
    return &image;
}

// Can be called without a lock: the device is then left alone and the fields are merely cleared.
void cTexture::Unlock()
{
    if (d3dTexture != nullptr && image.locked)
        d3dTexture->Unlock(0);
    image.pitch = 0;
    image.bits = nullptr;
    image.locked = false;
}

// Starts from null, so a device call that fails without setting the pointer makes this return null
// as well; the result code is not looked at.
cGfxSurface* cTexture::GetSurface()
{
    if (d3dTexture == nullptr)
        return nullptr;
    cGfxSurface* surface = nullptr;
    d3dTexture->GetLevelSurface(0, &surface);
    return surface;
}

// One plane per byte of a texel: four for A8R8G8B8, in the order A, R, G, B, and a single one,
// taken as alpha, for one-byte formats.
int cTexture::GetPlaneCount() const
{
    return image.bytesPerPixel;
}

// Null without planes or for an index out of range. Handing out a plane does not set
// channelsDirty, without which FlushChannelData writes nothing.
float* cTexture::GetChannelPlane(int i) const
{
    return hasChannelData && i >= 0 && i < GetPlaneCount() ? channels[i] : nullptr;
}

void cTexture::CreateChannelData()
{
    if (hasChannelData)
    {
        Log("ChannelData already exists.", 2);
        return;
    }
    for (int plane = 0; plane < GetPlaneCount(); ++plane)
        channels[plane] = NewPlane(image.width * image.height);
    hasChannelData = true;
}

// Also clears channelsDirty, since changes that were not yet written go with the planes.
void cTexture::FreeChannelData()
{
    for (float*& plane : channels)
    {
        MemFree(plane);
        plane = nullptr;
    }
    hasChannelData = false;
    channelsDirty = false;
}

// Overwrites the planes with the device's texels, including plane changes not yet written, which
// is why channelsDirty is cleared. If the lock fails, the planes stay as they were. Locking
// read-only keeps the measured shown part valid.
bool cTexture::ReadChannelData()
{
    if (!hasChannelData)
        return false;
    const cTextureImage* locked = Lock(true);
    if (locked == nullptr)
        return false;
    const int planes = GetPlaneCount();
    for (int y = 0; y < image.height; ++y)
    {
        // Device rows are stepped by the pitch, while the planes are packed at exactly width
        // elements a row; the two offsets must not be swapped.
        const std::uint8_t* row = locked->bits + y * locked->pitch;
        const int first = y * image.width;
        for (int x = 0; x < image.width; ++x)
        {
            // A one-byte texel is the plane's value itself. Otherwise the bytes lie B, G, R, A in
            // memory, so plane c sits at byte 3 - c: alpha (0) at byte 3, blue (3) at byte 0.
            if (planes == 1)
                channels[0][first + x] = ByteToPlane(row[x]);
            else
                for (int c = 0; c < planes; ++c)
                    channels[c][first + x] = ByteToPlane(row[x * 4 + 3 - c]);
        }
    }
    Unlock();
    channelsDirty = false;
    return true;
}

// The reverse of ReadChannelData, in the same byte order. The lock for writing marks the whole
// texture as shown, so sprites stop trimming to it. When the lock fails, channelsDirty stays set
// and the next flush tries again.
bool cTexture::WriteChannelData()
{
    if (!hasChannelData)
        return false;
    cTextureImage* locked = Lock(false);
    if (locked == nullptr)
        return false;
    const int planes = GetPlaneCount();
    for (int y = 0; y < image.height; ++y)
    {
        std::uint8_t* row = locked->bits + y * locked->pitch;
        const int first = y * image.width;
        for (int x = 0; x < image.width; ++x)
        {
            if (planes == 1)
                row[x] = PlaneToByte(channels[0][first + x]);
            else
                for (int c = 0; c < planes; ++c)
                    row[x * 4 + 3 - c] = PlaneToByte(channels[c][first + x]);
        }
    }
    Unlock();
    channelsDirty = false;
    return true;
}

// Lets several plane edits in a row cost one write to the device, and costs almost nothing when
// none was made.
void cTexture::FlushChannelData()
{
    if (hasChannelData && channelsDirty)
        WriteChannelData();
}

// Reads the device's texels into the new planes at once, so that an edit of one channel writes the
// others back unchanged. If they cannot be read, as with a temporary texture, the planes stay
// zero. The line is logged only when planes had to be made.
void cTexture::EnsureChannelData(cTexture* texture, const cString& line)
{
    if (texture->hasChannelData)
        return;
    texture->CreateChannelData();
    texture->ReadChannelData();
    Log(line, 2);
}

// The value is in the planes' scale, where 0.5 becomes byte 128. Only the planes change; the
// device follows at the next flush.
void cTexture::ClearChannel(int channel, float value)
{
    if (GetPlaneCount() == 0)
        return;
    EnsureChannelData(this, "No Channel Data. Channel data created. ");
    // The only plane there is; the others have no memory to fill.
    if (GetPlaneCount() == 1)
        channel = TextureChannel::A;
    const int elements = image.width * image.height;
    auto fill = [&](int plane) {
        for (int i = 0; i < elements; ++i)
            channels[plane][i] = value;
    };
    switch (channel)
    {
    case TextureChannel::A:
    case TextureChannel::R:
    case TextureChannel::G:
    case TextureChannel::B:
        fill(channel);
        break;
    // Both fill the three colour planes and leave alpha as it is; Clear sets alpha with a call of
    // its own.
    case TextureChannel::Color:
    case TextureChannel::All:
        fill(TextureChannel::R);
        fill(TextureChannel::G);
        fill(TextureChannel::B);
        break;
    // An unknown channel leaves the planes unmarked, as nothing in them changed.
    default:
        return;
    }
    channelsDirty = true;
}

// Divides by 256 as ByteToPlane does, so the same bytes come out on writing: 0x80FF4000 sets A to
// 0.5, R to 255/256, G to 0.25 and B to 0. A one-plane texture takes the alpha alone.
void cTexture::Clear(std::uint32_t argb)
{
    if (GetPlaneCount() == 1)
    {
        ClearChannel(TextureChannel::A, (argb >> 24) / 256.0f);
        return;
    }
    ClearChannel(TextureChannel::A, (argb >> 24) / 256.0f);
    ClearChannel(TextureChannel::R, ((argb >> 16) & 0xFF) / 256.0f);
    ClearChannel(TextureChannel::G, ((argb >> 8) & 0xFF) / 256.0f);
    ClearChannel(TextureChannel::B, (argb & 0xFF) / 256.0f);
}

// Scales each source plane to this texture's size. The caller provides one plane of that size for
// each source plane, and the source must not be empty.
void cTexture::Resample(const cTexture* source, int filter, float* const* resampled) const
{
    const int sourceWidth = source->image.width;
    const int sourceHeight = source->image.height;
    // Source texels per destination texel: 256 columns into 64 give 4.
    const double scaleX = static_cast<double>(sourceWidth) / image.width;
    const double scaleY = static_cast<double>(sourceHeight) / image.height;
    for (int plane = 0; plane < source->GetPlaneCount(); ++plane)
    {
        const float* from = source->channels[plane];
        float* to = resampled[plane];
        for (int y = 0; y < image.height; ++y)
        {
            for (int x = 0; x < image.width; ++x)
            {
                float value;
                if (filter == CopyFilter::Point)
                {
                    // Cutting off the fraction takes the first source texel of each step: from 4
                    // columns to 2 the scale is 2, and x = 1 reads column 2.
                    const int sx = static_cast<int>(x * scaleX);
                    const int sy = static_cast<int>(y * scaleY);
                    value = from[sy * sourceWidth + sx];
                }
                else
                {
                    // Bilinear between the four source texels around the destination texel's centre,
                    // the border texels extended outwards.
                    const double fx = std::fmin(std::fmax((x + 0.5) * scaleX - 0.5, 0.0), sourceWidth - 1.0);
                    // Texel centres lie at half positions, hence the 0.5 added and taken off. From
                    // 4 rows to 2, y = 0 gives 0.5 x 2 - 0.5 = 0.5, halfway between rows 0 and 1.
                    // From 2 rows to 4 it gives -0.25, which is clamped to row 0.
                    const double fy = std::fmin(std::fmax((y + 0.5) * scaleY - 0.5, 0.0), sourceHeight - 1.0);
                    const int x0 = static_cast<int>(fx);
                    const int y0 = static_cast<int>(fy);
                    // At the last column there is no right neighbour; the texel is paired with
                    // itself, which keeps the read inside the plane.
                    const int x1 = x0 + 1 < sourceWidth ? x0 + 1 : x0;
                    const int y1 = y0 + 1 < sourceHeight ? y0 + 1 : y0;
                    const double tx = fx - x0;
                    const double ty = fy - y0;
                    const double top = from[y0 * sourceWidth + x0] * (1 - tx) + from[y0 * sourceWidth + x1] * tx;
                    const double bottom = from[y1 * sourceWidth + x0] * (1 - tx) + from[y1 * sourceWidth + x1] * tx;
                    value = static_cast<float>(top * (1 - ty) + bottom * ty);
                }
                to[y * image.width + x] = value;
            }
        }
    }
}

// The source planes must already have this texture's size. Pairs of channels not handled below
// change nothing. For one-plane textures CopyFrom passes A, so that the missing planes are not
// touched.
void cTexture::TransferChannels(const float* const* source, int s, int d)
{
    const int elements = image.width * image.height;
    const std::size_t bytes = static_cast<std::size_t>(elements) * sizeof(float);
    // The source may be this texture itself: whole planes move, single elements are read before
    // they are written.
    auto move = [&](int to, const float* from) { std::memmove(channels[to], from, bytes); };
    auto colorMean = [&](int i) { return (source[1][i] + source[2][i] + source[3][i]) / 3.0f; };
    const bool singleDestination = d >= TextureChannel::A && d <= TextureChannel::B;

    if (s >= TextureChannel::A && s <= TextureChannel::B)
    {
        if (singleDestination)
            move(d, source[s]);
        else if (d == TextureChannel::Color || d == TextureChannel::All)
        {
            // One channel into All also fills alpha; into Color it leaves alpha alone.
            if (d == TextureChannel::All)
                move(TextureChannel::A, source[s]);
            for (int c = TextureChannel::R; c <= TextureChannel::B; ++c)
                move(c, source[s]);
        }
    }
    else if (s == TextureChannel::Color || s == TextureChannel::All)
    {
        // Colours of 0.25, 0.5 and 0.75 have the mean 0.5; from All, with an own alpha of 0.5, the
        // plane gets 0.25. When the destination is alpha itself, each element is read for its
        // product before it is overwritten.
        if (singleDestination)
        {
            // "all" into one plane weighs the colour mean by this texture's own alpha.
            for (int i = 0; i < elements; ++i)
                channels[d][i] = s == TextureChannel::All ? colorMean(i) * channels[TextureChannel::A][i] : colorMean(i);
        }
        else if (d == TextureChannel::Color || d == TextureChannel::All)
        {
            // Alpha moves only when both sides are All; with Color on either side the destination
            // keeps its own.
            if (s == TextureChannel::All && d == TextureChannel::All)
                move(TextureChannel::A, source[TextureChannel::A]);
            for (int c = TextureChannel::R; c <= TextureChannel::B; ++c)
                move(c, source[c]);
        }
    }
}

// Works on planes alone: source texels written to the device after its planes were made are not
// seen. A source without planes gets them here and keeps them afterwards.
void cTexture::CopyFrom(cTexture* source, int sourceChannel, int destinationChannel, int filter)
{
    if (source == nullptr || GetPlaneCount() == 0 || source->GetPlaneCount() == 0)
        return;
    EnsureChannelData(source, "Texture '" + source->name + "' has no Channel Data! Channel data created.");
    EnsureChannelData(this, "No Channel Data. Channel data created. ");
    if (source->GetPlaneCount() == 1)
        sourceChannel = TextureChannel::A;
    if (GetPlaneCount() == 1)
        destinationChannel = TextureChannel::A;

    const float* sourcePlanes[4] = {source->channels[0], source->channels[1], source->channels[2],
                                    source->channels[3]};
    float* resampled[4] = {};
    // Equal sizes need no resampling, so the filter is not even looked at then.
    const bool sameSize = source->image.width == image.width && source->image.height == image.height;
    if (!sameSize)
    {
        if (filter != CopyFilter::Point && filter != CopyFilter::Linear)
        {
            Log("Copy from '" + source->name + "' failed! Resampling needed.", 3);
            return;
        }
        // Both ways out of this block come before the temporary planes are allocated, so neither
        // has anything to free.
        if (source->image.width == 0 || source->image.height == 0)
            return; // nothing to sample from
        for (int plane = 0; plane < source->GetPlaneCount(); ++plane)
        {
            // The scaled texels go into planes of their own, because the source must keep its
            // planes at its own size; they are freed at the end.
            resampled[plane] = NewPlane(image.width * image.height);
            sourcePlanes[plane] = resampled[plane];
        }
        Resample(source, filter, resampled);
    }
    TransferChannels(sourcePlanes, sourceChannel, destinationChannel);
    channelsDirty = true;
    for (float* plane : resampled)
        MemFree(plane);
}

// The share of the texture's width the picture takes: 640 columns in a texture of 1024 give 0.625.
// A texture without width gives 0 instead of dividing by zero.
float cTexture::GetPictureScaleU() const
{
    if (image.width == 0)
        return 0.0f;
    return static_cast<float>(static_cast<unsigned>(pictureWidth)) / static_cast<float>(static_cast<unsigned>(image.width));
}

float cTexture::GetPictureScaleV() const
{
    if (image.height == 0)
        return 0.0f;
    return static_cast<float>(static_cast<unsigned>(pictureHeight)) /
           static_cast<float>(static_cast<unsigned>(image.height));
}

// Returns false for a missing or damaged file, with the texture left as it was. When the creation
// succeeds but the device texture cannot be locked, the result is false too, yet the old contents
// are gone.
bool cTexture::Load(const cString& textureName, const cString& fileName, int textureKind, bool withChannels)
{
    if (g_fileSystem == nullptr)
        return false;
    const cString path = "Textures/" + fileName + ".ztx";
    // Open gives a file object even for a missing file, so it has to be closed on that way out as
    // well.
    cFS_File* file = g_fileSystem->Open(path);
    if (!file->Exists())
    {
        g_fileSystem->CloseFile(file);
        return false;
    }
    cTextureFileHeader header;
    const cString damage = FindDamage(file, &header);
    bool loaded = false;
    // The texture keeps its old name until it is created, so the line names the one asked for.
    if (damage.StrLen() > 0)
        cConsole::Log("Cannot load texture '" + textureName + "'. File '" + path + "' is damaged: " + damage + ".",
                      3, textureName, type);
    else if (Create(textureName, header.width, header.height, textureKind, withChannels, TextureFormat::A8R8G8B8))
    {
        // Create does not set the picture size, so it is set here once the texture exists.
        pictureWidth = header.pictureWidth;
        pictureHeight = header.pictureHeight;
        file->Seek(TextureFileHeaderSize);
        loaded = FillFromFile(file);
    }
    g_fileSystem->CloseFile(file);
    return loaded;
}

// Expects the file to stand at the first texel and the format to have four bytes a texel, as Load
// arranges.
bool cTexture::FillFromFile(cFS_File* file)
{
    const int rowBytes = image.width * 4;
    if (kind != TextureKind::Temporary)
    {
        cTextureImage* locked = Lock(false);
        if (locked == nullptr)
            return false;
        // The file's B, G, R, A order is the memory order of A8R8G8B8.
        for (int y = 0; y < image.height; ++y)
            file->Read(locked->bits + y * locked->pitch, rowBytes);
        // Has to come after the lock, which marks the whole texture as shown, and before Unlock,
        // which takes the texels away.
        FindShownRect(*locked);
        Unlock();
        // Waits for Unlock, as it locks the texture itself; that lock is read-only and so keeps
        // the part just measured.
        if (hasChannelData)
            ReadChannelData();
        return true;
    }
    // A temporary texture keeps its texels in its planes alone, in the planes' own scale and order.
    if (!hasChannelData)
        return true;
    // One row serves as a buffer, since the file's bytes have to be turned into floats one by one.
    std::uint8_t* row = static_cast<std::uint8_t*>(MemAlloc(rowBytes, __FILE__, __LINE__));
    for (int y = 0; y < image.height; ++y)
    {
        file->Read(row, rowBytes);
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 4; ++c)
                channels[c][y * image.width + x] = ByteToPlane(row[x * 4 + 3 - c]);
    }
    MemFree(row);
    return true;
}

// Makes GetShownRect answer with the full texture and GetShownReaches with false, until
// FindShownRect has measured the texels.
void cTexture::ShowWhole()
{
    shownWhole = true;
    // Numbered across all textures (see GetShownVersion).
    static std::atomic<std::uint32_t> shownVersions{0};
    // A number no other texture has lets a sprite's kept outline notice new contents even when
    // another texture now lies at the same address. The counter is atomic so that two threads
    // cannot draw the same number.
    shownVersion = ++shownVersions;
}

namespace
{

// The unit vectors of the outline directions, found once: sprites ask for them at every rebuild.
struct cOutlineDirections
{
    float x[cTexture::OutlineDirections];
    float y[cTexture::OutlineDirections];
    cOutlineDirections()
    {
        for (int k = 0; k < cTexture::OutlineDirections; ++k)
        {
            // Equal steps of a full turn, beginning with (1, 0) at k = 0.
            const double angle = 6.283185307179586 * k / cTexture::OutlineDirections;
            x[k] = static_cast<float>(std::cos(angle));
            y[k] = static_cast<float>(std::sin(angle));
        }
    }
};

const cOutlineDirections& OutlineDirectionVectors()
{
    static const cOutlineDirections directions;
    return directions;
}

// Grows the reaches by the texel at (x, y) with its filtering margin: the square from one texel before
// it to one after it, centred on (x + 0.5, y + 0.5).
void ReachTexel(int x, int y, float reaches[cTexture::OutlineDirections])
{
    const cOutlineDirections& d = OutlineDirectionVectors();
    const float cx = static_cast<float>(x) + 0.5f;
    const float cy = static_cast<float>(y) + 0.5f;
    // The farthest point of a square along a direction is its centre's distance plus half its side
    // times |x| + |y|. For the texel (10, 4) and the direction (1, 0) that is 10.5 + 1.5 = 12, one
    // texel past the right edge of the texel at 11.
    for (int k = 0; k < cTexture::OutlineDirections; ++k)
        reaches[k] = std::max(reaches[k], d.x[k] * cx + d.y[k] * cy + 1.5f * (std::fabs(d.x[k]) + std::fabs(d.y[k])));
}

} // namespace

// Fills shownBoxes and shownReaches, entry a standing for the texels with an alpha of a or more.
// The texels must be locked and have four bytes each.
void cTexture::FindShownRect(const cTextureImage& texels)
{
    // Comes first so that the early return below leaves the texture shown whole, and so that
    // outlines kept from before are found again.
    ShowWhole();
    // The boxes are kept in 16 bits, which cannot hold a larger coordinate.
    const int limit = 0xFFFF;
    if (texels.width <= 0 || texels.height <= 0 || texels.width > limit || texels.height > limit)
        return;
    // The box and the reaches of the texels of each alpha, then from the top alpha down each grown by
    // the one above: those of the texels of at least that alpha. A row's texels of one alpha reach
    // farthest with its first or its last one, so only those two are taken to the reaches.
    int boxes[256][4];
    float reaches[256][OutlineDirections];
    for (auto& box : boxes)
    {
        // Turned inside out, so that the first texel sets all four sides, merging an empty box
        // changes nothing, and a right side below 0 marks an alpha without texels.
        box[0] = texels.width;
        box[1] = texels.height;
        box[2] = -1;
        box[3] = -1;
    }
    // Alphas no texel has reach nowhere.
    for (auto& reach : reaches)
        std::fill(reach, reach + OutlineDirections, -1e9f);
    int rowFirst[256];
    int rowLast[256];
    std::fill(rowFirst, rowFirst + 256, -1);
    for (int y = 0; y < texels.height; ++y)
    {
        const std::uint8_t* row = texels.bits + y * texels.pitch;
        for (int x = 0; x < texels.width; ++x)
        {
            const int alpha = row[x * 4 + 3];
            int* box = boxes[alpha];
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
            // Columns run left to right, so the first hit stays and the last one is overwritten
            // until the row ends.
            if (rowFirst[alpha] < 0)
                rowFirst[alpha] = x;
            rowLast[alpha] = x;
        }
        // Alpha 0 is left out because GetShownReaches refuses a minimum of 0 or less, so its own
        // texels are not asked for.
        for (int alpha = 1; alpha < 256; ++alpha)
        {
            if (rowFirst[alpha] < 0)
                continue;
            ReachTexel(rowFirst[alpha], y, reaches[alpha]);
            ReachTexel(rowLast[alpha], y, reaches[alpha]);
        }
        // Only the first columns are reset; a last column is read only where this row has set a
        // first one.
        std::fill(rowFirst, rowFirst + 256, -1);
    }
    // With texels of alpha 90 and 200 only, entry 90 ends up covering both, entry 100 just those
    // of 200, and entry 201 none.
    for (int alpha = 254; alpha >= 0; --alpha)
    {
        boxes[alpha][0] = std::min(boxes[alpha][0], boxes[alpha + 1][0]);
        boxes[alpha][1] = std::min(boxes[alpha][1], boxes[alpha + 1][1]);
        boxes[alpha][2] = std::max(boxes[alpha][2], boxes[alpha + 1][2]);
        boxes[alpha][3] = std::max(boxes[alpha][3], boxes[alpha + 1][3]);
        for (int k = 0; k < OutlineDirections; ++k)
            reaches[alpha][k] = std::max(reaches[alpha][k], reaches[alpha + 1][k]);
    }
    // Reaches of larger textures would not fit the 16 bits kept.
    outlined = texels.width <= MaxOutlinedSize && texels.height <= MaxOutlinedSize;
    // A sample filters the two texels nearest to it, so each box reaches one texel further out.
    for (int alpha = 0; alpha < 256; ++alpha)
    {
        const int* box = boxes[alpha];
        std::uint16_t* shown = shownBoxes[alpha];
        // Rounding up keeps the outline from cutting into a texel's margin. The floor of -32000
        // brings the "nowhere" value into the range of 16 bits, where casting it directly would be
        // undefined.
        for (int k = 0; outlined && k < OutlineDirections; ++k)
            shownReaches[alpha][k] = static_cast<std::int16_t>(std::ceil(std::max(reaches[alpha][k], -32000.0f)));
        if (box[2] < 0)
        {
            shown[0] = shown[1] = shown[2] = shown[3] = 0;
            continue;
        }
        // The far sides are exclusive, hence + 2: one for the last texel's own width and one for
        // the margin. Columns 10 to 20 give 9 to 22, cut off at the texture's edges.
        shown[0] = static_cast<std::uint16_t>(std::max(box[0] - 1, 0));
        shown[1] = static_cast<std::uint16_t>(std::max(box[1] - 1, 0));
        shown[2] = static_cast<std::uint16_t>(std::min(box[2] + 2, texels.width));
        shown[3] = static_cast<std::uint16_t>(std::min(box[3] + 2, texels.height));
    }
    // Set last, when both tables are filled, as it is what lets the getters read them.
    shownWhole = false;
}

void cTexture::GetOutlineDirection(int k, float& x, float& y)
{
    const cOutlineDirections& directions = OutlineDirectionVectors();
    x = directions.x[k];
    y = directions.y[k];
}

// Reaches are in texels: a point (x, y) may show only where its product with each direction is no
// more than that direction's reach. False means there is no outline to cut to, and the reaches are
// left unset.
bool cTexture::GetShownReaches(int minimumAlpha, float reaches[OutlineDirections]) const
{
    if (shownWhole || !outlined || minimumAlpha <= 0 || image.width <= 0 || image.height <= 0)
        return false;
    const std::int16_t* shown = shownReaches[std::min(minimumAlpha, 255)];
    for (int k = 0; k < OutlineDirections; ++k)
        reaches[k] = static_cast<float>(shown[k]);
    return true;
}

// The rectangle is left, top, right, bottom in 0..1 of the texture: columns 16 to 48 of 64 give
// 0.25 to 0.75. It also serves textures too large for an outline. Where no texel has the alpha,
// all four are 0, an empty rectangle.
void cTexture::GetShownRect(int minimumAlpha, float rect[4]) const
{
    if (shownWhole || minimumAlpha <= 0 || image.width <= 0 || image.height <= 0)
    {
        rect[0] = rect[1] = 0.0f;
        rect[2] = rect[3] = 1.0f;
        return;
    }
    // A minimum above 255 is answered as 255.
    const std::uint16_t* box = shownBoxes[std::min(minimumAlpha, 255)];
    const float width = static_cast<float>(image.width);
    const float height = static_cast<float>(image.height);
    rect[0] = static_cast<float>(box[0]) / width;
    rect[1] = static_cast<float>(box[1]) / height;
    rect[2] = static_cast<float>(box[2]) / width;
    rect[3] = static_cast<float>(box[3]) / height;
}

bool cTexture::LoadJpeg(const cString& path, const cString& textureName)
{
    int width = 0;
    int height = 0;
    unsigned char* picture = JpegFileToRGB(&width, &height, path);
    if (picture == nullptr)
        return false;
    // Both sides must fit the canvas: 640 x 480 goes into 1024 x 1024, while 1600 x 900 gets a
    // texture of just that size although its height would fit.
    const bool onCanvas = width <= JpegCanvasSize && height <= JpegCanvasSize;
    const int textureWidth = onCanvas ? JpegCanvasSize : width;
    const int textureHeight = onCanvas ? JpegCanvasSize : height;
    // Stays null when either the creation or the lock fails, so the filling and the result below
    // need only this one test.
    cTextureImage* locked = nullptr;
    if (Create(textureName, textureWidth, textureHeight, TextureKind::Mipmapped, false, TextureFormat::A8R8G8B8))
    {
        pictureWidth = width;
        pictureHeight = height;
        locked = Lock(false);
    }
    if (locked != nullptr)
    {
        // The picture opaque in the top-left corner; the rest of the canvas transparent white.
        for (int y = 0; y < textureHeight; ++y)
        {
            std::uint8_t* texel = locked->bits + y * locked->pitch;
            // Rows below the picture have no picture texels, so the second loop fills them from
            // their first column.
            const int pictureTexels = y < height ? width : 0;
            const unsigned char* rgb = picture + static_cast<std::size_t>(y) * width * 3;
            for (int x = 0; x < pictureTexels; ++x, texel += 4, rgb += 3)
            {
                // The decoded picture is R, G, B, the texture B, G, R, A, so red and blue change
                // places.
                texel[0] = rgb[2];
                texel[1] = rgb[1];
                texel[2] = rgb[0];
                texel[3] = 255;
            }
            for (int x = pictureTexels; x < textureWidth; ++x, texel += 4)
            {
                texel[0] = 255;
                texel[1] = 255;
                texel[2] = 255;
                texel[3] = 0;
            }
        }
        // The shown part is not measured here, so sprites with such a texture are not trimmed.
        Unlock();
    }
    // The decoded picture belongs to this method and is freed whether or not a texture came of it.
    MemFree(picture);
    return locked != nullptr;
}
