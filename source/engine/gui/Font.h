// A bitmap font of the interface: a square texture of 32 x 32 glyph cells ("Fonts/" + name) and the
// advance of each of its 1024 glyphs, read from the metrics file "FontMetrics/" + name + ".zfm". The
// interface layer owns its fonts and finds them by name; texts only point to them.
//
// A metrics file holds 1024 little-endian 16-bit values, value i / 64 being the part of the cell width
// that glyph i uses; bytes past those are ignored, and glyphs a shorter file does not reach keep the
// whole cell. A font whose texture or metrics file is missing is usable all the same.
#pragma once

#include "base/String.h"

class cTexture;

class cFont
{
public:
    static constexpr int GlyphCount = 1024;
    static constexpr int CellsPerRow = 32;
    static constexpr int MetricsBytes = 2 * GlyphCount;

    // Every advance 1.0, no texture.
    cFont();

    // Loads the texture (mipmapped, permanent, not managed) through the resource manager and reads
    // the metrics file through the file system. Always true: missing files leave an empty texture and
    // the advances at 1.0.
    bool Load(const cString& fontName);
    // Sets the advances from the bytes of a metrics file; every advance starts again at 1.0.
    void ReadMetrics(const unsigned char* bytes, int size);

    const cString& GetName() const { return name; }
    cTexture* GetTexture() const { return texture; }
    // The part of the cell width that the glyph uses; 0 for glyph numbers outside the font.
    float GetAdvance(int glyph) const;
    // Whether the glyph number has a cell in the font.
    static bool HasGlyph(int glyph) { return glyph >= 0 && glyph < GlyphCount; }

private:
    cString name;
    cTexture* texture = nullptr;
    float advance[GlyphCount];
};
