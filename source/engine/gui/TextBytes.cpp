// Decoding of text bytes: glyph numbers, three-byte glyphs and the inline colour and alpha codes.
#include "engine/gui/TextBytes.h"

namespace
{

// The colour of a letter of the colour codes in the low 24 bits; false for a letter outside the table.
bool LetterColor(unsigned char letter, std::uint32_t own, std::uint32_t* rgb)
{
    switch (letter)
    {
    case '0': *rgb = own & 0x00FFFFFFu; return true;
    case 'r': *rgb = 0xFF0000u; return true;
    case 'g': *rgb = 0x00FF00u; return true;
    case 'b': *rgb = 0x4040FFu; return true;
    case 'y': *rgb = 0xFFFF00u; return true;
    case 'c': *rgb = 0x00FFFFu; return true;
    case 'm': *rgb = 0xFF00FFu; return true;
    case 'a': *rgb = 0xFFFFFFu; return true;
    case 'k': *rgb = 0x000000u; return true;
    default: return false;
    }
}

// The alpha of a digit of the alpha codes in the top byte; false for another byte.
bool DigitAlpha(unsigned char digit, std::uint32_t own, std::uint32_t* alpha)
{
    static const std::uint32_t levels[] = {0x40u, 0x80u, 0xC0u, 0xFFu};
    if (digit == '0')
    {
        *alpha = own & 0xFF000000u;
        return true;
    }
    if (digit < '1' || digit > '4')
        return false;
    *alpha = levels[digit - '1'] << 24;
    return true;
}

} // namespace

namespace TextBytes
{

eTextCode ApplyCode(const unsigned char* text, int length, int position, const cTextColors& own,
                    cTextColors* current)
{
    if (position + 1 >= length)
        return eTextCode::Truncated;
    const unsigned char kind = text[position + 1];
    const bool colour = kind == 'C' || kind == 'c';
    const bool alpha = kind == 'O' || kind == 'o';
    if (!colour && !alpha)
        return eTextCode::DropHash;
    const bool top = kind == 'C' || kind == 'O';
    std::uint32_t& target = top ? current->top : current->bottom;
    const std::uint32_t ownColor = top ? own.top : own.bottom;
    if (alpha && (target & 0xFF000000u) == 0)
        return eTextCode::DropHash;
    if (position + 2 >= length)
        return eTextCode::Truncated;
    const unsigned char value = text[position + 2];
    std::uint32_t part = 0;
    if (colour && LetterColor(value, ownColor, &part))
        target = (target & 0xFF000000u) | part;
    else if (alpha && DigitAlpha(value, ownColor, &part))
        target = (target & 0x00FFFFFFu) | part;
    return eTextCode::Applied;
}

int ReadGlyph(const unsigned char* text, int length, int position, int* glyph)
{
    if (text[position] != LargeGlyph)
    {
        *glyph = text[position];
        return 1;
    }
    if (position + 2 >= length)
        return 0;
    *glyph = (static_cast<int>(text[position + 1]) - 0x80) * 128 + (static_cast<int>(text[position + 2]) - 0x80);
    return LargeGlyphLength;
}

} // namespace TextBytes

