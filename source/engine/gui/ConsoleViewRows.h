// The rows that the console view draws: the most recent log lines, each with its source and its
// warning or error prefix, and, while the console's input is open, the input line under them. Rows
// are laid out in the console font, a 16 x 16 grid with one cell per byte value, each character a
// quad that advances by 0.7 of its width. A row holds at most 243 characters (the rest is cut) and
// all rows together at most 2047.
#pragma once

#include "base/String.h"
#include "engine/core/Console.h"

#include <cstdint>

class cModel;

// How the console view draws its characters.
struct cConsoleLook
{
    float charWidth = 16.0f;
    float charHeight = 24.0f;
    std::uint32_t topColor = 0x00808080u;
    std::uint32_t bottomColor = 0xFFFFFFFFu;
};

namespace ConsoleViewRows
{
constexpr int OpenRows = 17;
constexpr int ClosedRows = 4;
constexpr int MaxRowLength = 243;
constexpr int MaxGlyphs = 2047;
constexpr int CellsPerRow = 16;

// A log record as shown: name, "[" type "]", ": ", "Warning: " or "Error: ", then the text.
cString LineText(const cConsole::cLogLine& line);
// The input row: module name, "[", type, "]>", the input, and "_" while the cursor shows.
cString InputText(const cString& moduleName, const cString& moduleType, const cString& input, bool cursor);
// Lays out `rows` rows from the top: the rows above the last show the console's most recent lines,
// oldest first; the last row shows inputRow when it is not null (the input is open), else a log line
// too. Records are copied under the console's lock. Returns the number of glyphs laid out; the
// length of the longest row laid out goes to `longestRow` when it is given.
int Build(cConsole& console, int rows, const cString* inputRow, const cConsoleLook& look, cModel* model,
          int* longestRow = nullptr);
// The width that a row of `length` characters covers: each advances by 0.7 of its width.
float RowWidth(int length, const cConsoleLook& look);
} // namespace ConsoleViewRows
