// Composing and laying out the console view's rows.
#include "engine/gui/ConsoleViewRows.h"

#include "engine/gui/TextQuads.h"

namespace
{

// Lays out the first `length` characters of a row from quad `first` on.
void LayOutRow(const cString& text, int length, int row, int first, const cConsoleLook& look, cModel* model)
{
    // Read as unsigned, because a character above 127 could otherwise be negative and give a cell
    // outside the font texture.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(static_cast<const char*>(text));
    const float cell = 1.0f / ConsoleViewRows::CellsPerRow;
    for (int i = 0; i < length; ++i)
    {
        cGlyphQuad quad;
        // Characters advance by 0.7 of their width, so neighbouring quads overlap: at width 16
        // they start at 0, 11.2 and 22.4.
        quad.left = static_cast<float>(i) * look.charWidth * 0.7f;
        quad.right = quad.left + look.charWidth;
        quad.top = static_cast<float>(row) * look.charHeight;
        quad.bottom = quad.top + look.charHeight;
        quad.z = 0.0f;
        quad.topColor = look.topColor;
        quad.bottomColor = look.bottomColor;
        // The character code selects the cell: the remainder is its column, the quotient its row.
        quad.u = static_cast<float>(bytes[i] % ConsoleViewRows::CellsPerRow) * cell;
        quad.v = static_cast<float>(bytes[i] / ConsoleViewRows::CellsPerRow) * cell;
        quad.cell = cell;
        TextQuads::Write(model, first + i, quad);
    }
}

} // namespace

namespace ConsoleViewRows
{

// Builds the line from back to front. Level 4, text "no file", source "Door" and type "SCRIPT"
// give "Door[SCRIPT]: Error: no file". Without source and type the colon is left out too.
cString LineText(const cConsole::cLogLine& line)
{
    cString text;
    if (line.level == 2 || line.level == 3)
        text = "Warning: ";
    else if (line.level == 4)
        text = "Error: ";
    text += line.text;
    if (line.source.StrLen() > 0 || line.sourceType.StrLen() > 0)
        text = ": " + text;
    if (line.sourceType.StrLen() > 0)
        text = "[" + line.sourceType + "]" + text;
    return line.source + text;
}

// The brackets and ">" appear even when both names are empty, giving "[]>" before the typed text.
// The row is one character longer while the cursor shows.
cString InputText(const cString& moduleName, const cString& moduleType, const cString& input, bool cursor)
{
    cString text = moduleName + "[" + moduleType + "]>" + input;
    if (cursor)
        text += "_";
    return text;
}

float RowWidth(int length, const cConsoleLook& look)
{
    return length > 0 ? static_cast<float>(length - 1) * look.charWidth * 0.7f + look.charWidth : 0.0f;
}

int Build(cConsole& console, int rows, const cString* inputRow, const cConsoleLook& look, cModel* model,
          int* longestRow)
{
    TextQuads::Prepare(model, MaxGlyphs + 1);
    // The input takes the last row. Of 17 rows, 16 are then log rows: row 0 asks for the 16th most
    // recent line and row 15 for the latest.
    const int logRows = inputRow != nullptr ? rows - 1 : rows;
    int glyphs = 0;
    int longest = 0;
    for (int row = 0; row < rows; ++row)
    {
        cString text;
        // Reached only with an input row, since otherwise logRows equals rows; the pointer is
        // therefore not null here.
        if (row >= logRows)
            text = *inputRow;
        else
        {
            // Row `row` shows the (logRows - row)-th most recent line; an empty record stays empty.
            cConsole::cLogLine line;
            if (console.CopyLine(logRows - row, &line) && line.text.StrLen() > 0)
                text = LineText(line);
        }
        const int length = text.StrLen() < MaxRowLength ? text.StrLen() : MaxRowLength;
        // A row that no longer fits is left blank as a whole. The loop goes on because a later,
        // shorter row, such as the input, may still fit, and rows are placed by number, so none
        // moves up.
        if (glyphs + length > MaxGlyphs)
            continue;
        LayOutRow(text, length, row, glyphs, look, model);
        glyphs += length;
        if (length > longest)
            longest = length;
    }
    // Quads were filled without gaps from 0, so the count alone tells which ones are in use.
    TextQuads::Finish(model, glyphs);
    if (longestRow != nullptr)
        *longestRow = longest;
    return glyphs;
}

} // namespace ConsoleViewRows
