// The text bytes that every text of the program shares: localised texts, typed names and every
// laid-out text. A text ends at its first byte 0. Bytes 1 to 254 are glyph numbers; FF starts a
// three-byte glyph (FF, 80 + (g >> 7), 80 + (g & 7F)) for glyphs from 255 upward; 0A ends the line;
// "#" starts a three-byte inline code:
//   "#C" + letter / "#c" + letter   colour of the top / bottom vertices of the glyphs that follow
//   "#O" + digit  / "#o" + digit    alpha of the top / bottom vertices, only while that alpha is not 0
// Letters: 0 the text's own colour, r g b y c m a k; digits: 0 the text's own alpha, 1 to 4 for 40,
// 80, C0, FF. A code with any other third byte changes nothing but is dropped whole. "#" before any
// other byte, and an alpha code while that alpha is 0, drop the "#" only.
//
// Damaged bytes never read past the end: an escape cut off by the end of the text ends the text.
#pragma once

#include <cstdint>

namespace TextBytes
{
constexpr unsigned char LargeGlyph = 0xFF;
constexpr unsigned char LineBreak = 0x0A;
constexpr unsigned char Blank = 0x20;
constexpr unsigned char CodeStart = '#';
constexpr int CodeLength = 3;
constexpr int LargeGlyphLength = 3;
} // namespace TextBytes

// The colours of the glyphs' top and bottom vertices, as ARGB words.
struct cTextColors
{
    std::uint32_t top;
    std::uint32_t bottom;
};

// What an inline code at some position does.
enum class eTextCode
{
    Applied,   // all three bytes taken (the colours may be unchanged)
    DropHash,  // only the "#" is dropped; the next byte is a glyph
    Truncated, // the text ends inside the code
};

namespace TextBytes
{
// Applies the code that starts with the "#" at text[position] to `current`; `own` gives the text's
// own colours for the letter and digit 0. `length` is the number of bytes before the end.
eTextCode ApplyCode(const unsigned char* text, int length, int position, const cTextColors& own,
                    cTextColors* current);

// Decodes the glyph at text[position] into *glyph and returns its byte count (1 or 3); 0 when a
// three-byte glyph is cut off by the end. A three-byte glyph whose second or third byte is below 80
// gives a glyph number outside the font.
int ReadGlyph(const unsigned char* text, int length, int position, int* glyph);
} // namespace TextBytes
