// Loading of a bitmap font: its glyph texture through the resource manager, its glyph advances from
// the ".zfm" metrics file through the file system.
#include "engine/gui/Font.h"

#include "engine/core/FileSystem.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Texture.h"

cFont::cFont()
{
    for (float& value : advance)
        value = 1.0f;
}

bool cFont::Load(const cString& fontName)
{
    name = fontName;
    if (g_resourceManager != nullptr)
    {
        const cString textureName = "Fonts/" + fontName;
        // A font of that name loaded before keeps its texture: loading the file again would replace the
        // registered texture under the texts that draw with it.
        texture = g_resourceManager->GetTexture(textureName, false);
        if (texture == nullptr)
            texture = g_resourceManager->LoadTexture(textureName, textureName, TextureKind::Mipmapped, false);
        if (texture != nullptr)
            texture->SetPermanent();
    }
    ReadMetrics(nullptr, 0);
    if (g_fileSystem != nullptr)
    {
        cFS_File* file = g_fileSystem->Open("FontMetrics/" + fontName + ".zfm");
        if (file->Exists())
        {
            unsigned char bytes[MetricsBytes];
            const int size = file->GetSize() < MetricsBytes ? file->GetSize() : MetricsBytes;
            file->Read(bytes, size);
            ReadMetrics(bytes, size);
        }
        g_fileSystem->CloseFile(file);
    }
    return true;
}

void cFont::ReadMetrics(const unsigned char* bytes, int size)
{
    for (int glyph = 0; glyph < GlyphCount; ++glyph)
    {
        const int offset = glyph * 2;
        if (bytes != nullptr && offset + 1 < size)
            advance[glyph] = static_cast<float>(bytes[offset] | (bytes[offset + 1] << 8)) / 64.0f;
        else
            advance[glyph] = 1.0f;
    }
}

float cFont::GetAdvance(int glyph) const
{
    return HasGlyph(glyph) ? advance[glyph] : 0.0f;
}
