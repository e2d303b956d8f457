#include "platform/gfx/GlTexture.h"

#include "platform/gfx/GfxRules.h"
#include "platform/gfx/GlDeletionList.h"
#include "platform/gfx/GlHeaders.h"

#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kNoFilter = ~0u;

struct cGlFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// Level-0 bytes in memory order: B, G, R, A (or X) for the 32-bit formats, A alone for A8. An X8R8G8B8
// texture has no alpha in GL, so its alpha reads 1 whatever the fourth byte holds. An A8R8G8B8 texture
// asks for no size, so that the GL may keep it in the order of these bytes: a software GL then copies
// rows on upload and read-back where it would convert each texel into its own order of eight-bit
// channels.
cGlFormat GlFormatOf(uint32_t format)
{
    switch (format) {
    case PixelFormat::A8: return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE};
    case PixelFormat::X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    default: return {GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    }
}

// A one-level texture ignores the mip filter, so that it stays complete whatever the filter says.
GLint MinFilterOf(uint32_t min, uint32_t mip, bool hasMipmaps)
{
    const bool linear = min == TextureFilter::Linear;
    if (!hasMipmaps || mip == TextureFilter::None)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == TextureFilter::Linear)
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

// GL 4.3's image copy, which the levels made in a scratch texture are moved over with.
bool CanCopyImages()
{
    static const bool can = [] {
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        return major > 4 || (major == 4 && minor >= 3);
    }();
    return can;
}

GLsizei NextLevelSize(GLsizei size)
{
    return size > 1 ? size / 2 : 1;
}

// What one walk over every texel of a picture of pitch-byte rows finds: whether all hold the same bytes,
// and whether all have an alpha of 255 (A8: the byte; A8R8G8B8: the fourth byte). A format without
// alpha (X8R8G8B8) has its alpha taken as 1, as GL gives it, without a look at the unused byte.
struct cTexelFacts {
    bool alike = true;
    bool opaqueAlpha = true;
};

cTexelFacts ScanTexels(const unsigned char* bytes, uint32_t width, uint32_t height, uint32_t pitch, uint32_t format)
{
    const size_t texelBytes = format == PixelFormat::A8 ? 1 : 4;
    const size_t alphaByte = texelBytes - 1;
    const bool hasAlpha = format != PixelFormat::X8R8G8B8;
    cTexelFacts facts;
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = bytes + size_t(y) * pitch;
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* texel = row + x * texelBytes;
            if (facts.alike && std::memcmp(texel, bytes, texelBytes) != 0)
                facts.alike = false;
            if (hasAlpha && facts.opaqueAlpha && texel[alphaByte] != 0xFF)
                facts.opaqueAlpha = false;
            if (!facts.alike && (!hasAlpha || !facts.opaqueAlpha))
                return facts;
        }
    }
    return facts;
}

}  // namespace

cGlTexture::cGlTexture(const cGfxTextureDesc& desc, std::shared_ptr<cGfxTextureRegistry> registry,
                       std::shared_ptr<cGlDeletionList> deletions)
    : cGfxMemoryTexture(desc, std::move(registry), (desc.usage & TextureUsage::RenderTarget) == 0),
      m_deletions(std::move(deletions)),
      m_surface(this),
      m_filters{kNoFilter, kNoFilter, kNoFilter}
{
}

cGlTexture::~cGlTexture()
{
    LeaveRegistry();
    if (m_deletions->IsGlThread())
        DeleteGlObjects();
    else
        m_deletions->Defer(m_name, m_frameBuffer);
}

int32_t cGlTexture::GetLevelSurface(uint32_t level, cGfxSurface** surface)
{
    if (!surface || level != 0)
        return GfxResult::InvalidCall;
    AddRef();
    *surface = &m_surface;
    return GfxResult::Ok;
}

void cGlTexture::MakeGlObject()
{
    const cGfxTextureDesc& desc = GetDesc();
    const cGlFormat gl = GlFormatOf(desc.format);
    glGenTextures(1, &m_name);
    // Numbered apart from the GL name, which GL may hand out again once this object is deleted.
    static uint64_t madeObjects = 0;
    m_object = ++madeObjects;
    glBindTexture(GL_TEXTURE_2D, m_name);
    // A render target starts out cleared; the others receive their bytes from memory at once.
    std::vector<unsigned char> zeros;
    if (IsRenderTarget())
        zeros.assign(size_t(GetPitch()) * desc.height, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, gl.internalFormat, GLsizei(desc.width), GLsizei(desc.height), 0, gl.format,
                 gl.type, zeros.empty() ? nullptr : zeros.data());
    // The smaller levels exist from the start, for the copies of MakeMipmaps to land in.
    if (HasMipmaps() && CanCopyImages()) {
        GLsizei width = GLsizei(desc.width), height = GLsizei(desc.height);
        for (GLint level = 1; width > 1 || height > 1; ++level) {
            width = NextLevelSize(width);
            height = NextLevelSize(height);
            glTexImage2D(GL_TEXTURE_2D, level, gl.internalFormat, width, height, 0, gl.format, gl.type, nullptr);
        }
    }
    m_filters[0] = m_filters[1] = m_filters[2] = kNoFilter;
    m_texelsAlike = false;
    // GL gives a texture without alpha an alpha of 1; a render target's texels are drawn, not known.
    m_opaqueAlpha = desc.format == PixelFormat::X8R8G8B8;
}

void cGlTexture::Upload(const unsigned char* bytes)
{
    const cGfxTextureDesc& desc = GetDesc();
    const cGlFormat gl = GlFormatOf(desc.format);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(desc.width), GLsizei(desc.height), gl.format, gl.type, bytes);
    const cTexelFacts facts = ScanTexels(bytes, desc.width, desc.height, GetPitch(), desc.format);
    m_opaqueAlpha = facts.opaqueAlpha;
    if (facts.alike != m_texelsAlike) {
        m_texelsAlike = facts.alike;
        m_filters[0] = m_filters[1] = m_filters[2] = kNoFilter;  // the filters are given again
    }
    if (HasMipmaps())
        MakeMipmaps(bytes);
}

// GL makes the smaller levels by drawing into them. A software GL then counts the texture as drawn into
// for as long as it keeps that drawing's bookkeeping, which may be the whole run: from then on each draw
// that samples the texture first waits until every draw handed over is rasterised. So the levels are
// made in a scratch texture, by the same GL work (the same texels), and copied over: a copy is no
// drawing, and what it leaves behind names only the scratch texture.
void cGlTexture::MakeMipmaps(const unsigned char* bytes)
{
    const cGfxTextureDesc& desc = GetDesc();
    if (!CanCopyImages() || (desc.width == 1 && desc.height == 1)) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    const cGlFormat gl = GlFormatOf(desc.format);
    GLuint scratch = 0;
    glGenTextures(1, &scratch);
    glBindTexture(GL_TEXTURE_2D, scratch);
    glTexImage2D(GL_TEXTURE_2D, 0, gl.internalFormat, GLsizei(desc.width), GLsizei(desc.height), 0, gl.format,
                 gl.type, bytes);
    glGenerateMipmap(GL_TEXTURE_2D);
    GLsizei width = GLsizei(desc.width), height = GLsizei(desc.height);
    for (GLint level = 1; width > 1 || height > 1; ++level) {
        width = NextLevelSize(width);
        height = NextLevelSize(height);
        glCopyImageSubData(scratch, GL_TEXTURE_2D, level, 0, 0, 0, m_name, GL_TEXTURE_2D, level, 0, 0, 0, width,
                           height, 1);
    }
    glDeleteTextures(1, &scratch);
    glBindTexture(GL_TEXTURE_2D, m_name);
}

void cGlTexture::ApplyFilters(const uint32_t filters[3])
{
    if (filters[0] == m_filters[0] && filters[1] == m_filters[1] && filters[2] == m_filters[2])
        return;
    const uint32_t mag = filters[FilterKind::Mag - FilterKind::Mag];
    const uint32_t min = filters[FilterKind::Min - FilterKind::Mag];
    const uint32_t mip = filters[FilterKind::Mip - FilterKind::Mag];
    // A texture whose texels are all alike (one texel, or a plain colour) shows that colour wherever and
    // however it is sampled, its mipmaps too: it is sampled nearest, which a software GL does with one
    // fetch instead of four or eight (untextured models are drawn with a single texel, over most of the
    // screen).
    if (m_texelsAlike || IsSingleTexel()) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilterOf(min, mip, HasMipmaps()));
    }
    for (int i = 0; i < 3; ++i)
        m_filters[i] = filters[i];
}

unsigned cGlTexture::BindForDrawing(const uint32_t filters[3], uint64_t* unitObject)
{
    if (IsInSystemMemory() || m_deviceGone)
        return 0;
    if (!m_name)
        MakeGlObject();
    else if (m_object != *unitObject)
        glBindTexture(GL_TEXTURE_2D, m_name);
    *unitObject = m_object;
    TakeChanges([this](const unsigned char* bytes) { Upload(bytes); });
    ApplyFilters(filters);
    return m_name;
}

unsigned cGlTexture::PrepareFrameBuffer()
{
    if (!IsRenderTarget() || m_deviceGone)
        return 0;
    if (m_frameBuffer)
        return m_frameBuffer;
    GLint previousTexture = 0, previousFrameBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFrameBuffer);
    if (!m_name)
        MakeGlObject();
    glGenFramebuffers(1, &m_frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_name, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &m_frameBuffer);
        m_frameBuffer = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFrameBuffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    return m_frameBuffer;
}

void cGlTexture::DeleteGlObjects()
{
    if (m_frameBuffer)
        glDeleteFramebuffers(1, &m_frameBuffer);
    if (m_name)
        glDeleteTextures(1, &m_name);
    m_frameBuffer = m_name = 0;
}

void cGlTexture::LoseContents()
{
    cGfxMemoryTexture::LoseContents();
    DeleteGlObjects();
}

void cGlTexture::LeaveDevice()
{
    m_deviceGone = true;
    m_frameBuffer = m_name = 0;
}

}  // namespace platform
