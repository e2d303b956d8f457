// generate_fonts <Data folder>: renders the sample fonts of the game from the DejaVu faces through
// FreeType and writes each as a glyph texture "<Data>/Textures/Fonts/<name>.ztx" and its glyph advances
// "<Data>/FontMetrics/<name>.zfm". The output depends only on this file, the character table of the
// data folder and the installed faces, so every build makes the same bytes.
//
// A text font is a square texture of 32 x 32 cells, glyph g in column g mod 32 and row g div 32 from
// the top; its ".zfm" file holds 1024 little-endian uint16 advances in 64ths of the cell width. The
// engine centres a cell on the part of it that the glyph uses, so each glyph is drawn centred in its
// cell. Which character a glyph cell shows comes from the character table "Scripts/lang4_chars.zsc"
// (lines "char <hex code> <glyph>"), over a Latin-1 default. The console font "system" is instead a
// 16 x 16 grid with one cell per byte value, drawn for quads 1.5 times as high as wide that advance by
// 0.7 of their width.
#include "AssetFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const char* const kTool = "generate_fonts";
const char* const kFaceFolder = "/usr/share/fonts/truetype/dejavu/";

// How a font texture is cut into cells and how the engine draws a cell.
struct Layout
{
    int cellsPerRow;  // 32 for text fonts, 16 for the console's byte grid
    int textureSize;  // texels along each side
    double quadAspect; // height / width of the quad the engine draws a cell on
    double pitch;     // advance of a glyph as a fraction of the cell width, 0 = its own advance
};

const Layout kTextLayout = {32, 1024, 1.0, 0.0};
const Layout kTextLowResLayout = {32, 512, 1.0, 0.0};
const Layout kConsoleLayout = {16, 512, 1.5, 0.7};

struct FontSpec
{
    const char* name;
    const char* face;
    Layout layout;
};

// Every font the engine and the game ask for: the interface layer loads "system" and "menufont_01"
// by name; texts append "_cn", or "_lowres_cn" on devices whose largest texture is below 2048.
const FontSpec kFonts[] = {
    {"system", "DejaVuSansMono.ttf", kConsoleLayout},
    {"system_cn", "DejaVuSansMono.ttf", kTextLayout},
    {"system_lowres_cn", "DejaVuSansMono.ttf", kTextLowResLayout},
    {"menufont_01", "DejaVuSans-Bold.ttf", kTextLowResLayout},
    {"menufont_01_cn", "DejaVuSans-Bold.ttf", kTextLayout},
    {"menufont_01_lowres_cn", "DejaVuSans-Bold.ttf", kTextLowResLayout},
    {"menufont_02", "DejaVuSans.ttf", kTextLowResLayout},
    {"menufont_02_cn", "DejaVuSans.ttf", kTextLayout},
    {"menufont_02_lowres_cn", "DejaVuSans.ttf", kTextLowResLayout},
};

// Character code shown by each cell; 0 leaves the cell empty.
using CellCodes = std::vector<uint32_t>;

CellCodes Latin1Cells(int count)
{
    CellCodes codes(size_t(count), 0);
    for (int code = 32; code < std::min(count, 256); ++code)
        if (code < 127 || code >= 160)
            codes[size_t(code)] = uint32_t(code);
    return codes;
}

// The text fonts' cells: Latin-1, then every entry of the character table placed over it.
CellCodes TableCells(const fs::path& data)
{
    CellCodes codes = Latin1Cells(1024);
    std::ifstream in(data / "Scripts" / "lang4_chars.zsc", std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string command, hex;
        int glyph = -1;
        if (!(words >> command >> hex >> glyph) || command != "char" || glyph < 0 || glyph >= 1024)
            continue;
        codes[size_t(glyph)] = uint32_t(std::stoul(hex, nullptr, 16));
    }
    return codes;
}

class Face
{
public:
    Face(FT_Library library, const std::string& file)
    {
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
            face = nullptr;
    }
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face operator->() const { return face; }
    FT_Face Get() const { return face; }

private:
    FT_Face face = nullptr;
};

// Pixel advance of a character at the face's current size, or -1 when the face lacks it.
double Advance(FT_Face face, uint32_t code)
{
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return -1;
    return face->glyph->advance.x / 64.0;
}

// Chooses the largest em size (in whole pixels of height) at which every glyph's height fits the
// cell and its advance fits the room it has: the cell width, or pitch x cell width for fixed pitch.
bool FitSize(FT_Face face, const Layout& layout, const CellCodes& codes, int cell)
{
    const double room = layout.pitch > 0 ? layout.pitch * cell : cell;
    for (int height = cell; height > 4; --height)
    {
        const int width = int(std::lround(height * layout.quadAspect));
        FT_Set_Pixel_Sizes(face, FT_UInt(width), FT_UInt(height));
        const double extent = (face->size->metrics.ascender - face->size->metrics.descender) / 64.0;
        if (extent > cell)
            continue;
        bool fits = true;
        for (uint32_t code : codes)
            if (code != 0 && Advance(face, code) > room)
            {
                fits = false;
                break;
            }
        if (fits)
            return true;
    }
    return false;
}

class FontPicture
{
public:
    explicit FontPicture(int size) : size(size), alpha(size_t(size) * size, 0) {}

    // Copies the rendered glyph bitmap with its origin at (x, y), clipped to the cell at (left, top).
    void Blit(const FT_Bitmap& bitmap, int x, int y, int left, int top, int cell)
    {
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
            {
                const int px = x + int(column);
                const int py = y + int(row);
                if (px < left || px >= left + cell || py < top || py >= top + cell)
                    continue;
                unsigned char& texel = alpha[size_t(py) * size + px];
                texel = std::max(texel, bitmap.buffer[row * bitmap.pitch + column]);
            }
    }

    // The ".ztx" bytes: white texels whose alpha is the glyphs' coverage.
    std::vector<unsigned char> TextureBytes() const
    {
        std::vector<unsigned char> bytes;
        for (int value : {size, size, size, size})
            asset::AppendInt32(bytes, value);
        bytes.reserve(bytes.size() + alpha.size() * 4);
        for (unsigned char a : alpha)
            bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, a});
        return bytes;
    }

private:
    const int size;
    std::vector<unsigned char> alpha;
};

struct RenderedFont
{
    std::vector<unsigned char> texture;
    std::vector<unsigned char> metrics;
};

// Draws every cell of the font and measures its advance (64 = the whole cell, the value for empty
// cells too).
bool Render(FT_Library library, const FontSpec& spec, const CellCodes& codes, RenderedFont& out)
{
    const Layout& layout = spec.layout;
    const int cell = layout.textureSize / layout.cellsPerRow;
    Face face(library, std::string(kFaceFolder) + spec.face);
    if (!face.Get())
    {
        std::fprintf(stderr, "%s: cannot open the face %s%s\n", kTool, kFaceFolder, spec.face);
        return false;
    }
    if (!FitSize(face.Get(), layout, codes, cell))
    {
        std::fprintf(stderr, "%s: %s does not fit cells of %d texels\n", kTool, spec.face, cell);
        return false;
    }
    const double ascender = face->size->metrics.ascender / 64.0;
    const double descender = face->size->metrics.descender / 64.0;
    const int baseline = int(std::lround((cell - (ascender - descender)) / 2 + ascender));

    FontPicture picture(layout.textureSize);
    out.metrics.clear();
    for (size_t glyph = 0; glyph < 1024; ++glyph)
    {
        const uint32_t code = glyph < codes.size() ? codes[glyph] : 0;
        double advance = -1;
        if (code != 0)
        {
            advance = Advance(face.Get(), code);
            if (advance >= 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
            {
                const int left = int(glyph % size_t(layout.cellsPerRow)) * cell;
                const int top = int(glyph / size_t(layout.cellsPerRow)) * cell;
                const double slot = layout.pitch > 0 ? layout.pitch * cell : cell;
                const int pen = left + int(std::lround((slot - advance) / 2));
                picture.Blit(face->glyph->bitmap, pen + face->glyph->bitmap_left, top + baseline - face->glyph->bitmap_top,
                             left, top, cell);
            }
        }
        const int value = advance < 0 ? 64 : std::clamp(int(std::lround(advance * 64 / cell)), 1, 64);
        out.metrics.push_back(uint8_t(value & 0xFF));
        out.metrics.push_back(uint8_t(value >> 8));
    }
    out.texture = picture.TextureBytes();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: generate_fonts <Data folder>\n");
        return 2;
    }
    fs::path data = fs::path(argv[1]).lexically_normal();
    if (!data.has_filename()) // a trailing separator
        data = data.parent_path();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        std::fprintf(stderr, "%s: FreeType cannot be initialised\n", kTool);
        return 1;
    }
    const CellCodes textCells = TableCells(data);
    const CellCodes byteCells = Latin1Cells(256);
    bool written = true;
    for (const FontSpec& spec : kFonts)
    {
        RenderedFont font;
        const CellCodes& codes = spec.layout.cellsPerRow == 16 ? byteCells : textCells;
        if (!Render(library, spec, codes, font))
        {
            written = false;
            continue;
        }
        written = asset::WriteIfChanged(data / "Textures" / "Fonts" / (std::string(spec.name) + ".ztx"), font.texture, kTool) && written;
        written = asset::WriteIfChanged(data / "FontMetrics" / (std::string(spec.name) + ".zfm"), font.metrics, kTool) && written;
    }
    FT_Done_FreeType(library);
    return written ? 0 : 1;
}
