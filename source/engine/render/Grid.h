// A grid: square lines in the plane z = 0, drawn as a line list, the editor's ground grid. Lines run
// parallel to both axes at a fixed spacing on either side of the centre lines, and every few lines
// from the centre are drawn in a lighter colour. The grid entity writes the fields from its properties
// and marks the model, so the grid is rebuilt at its next transform.
#pragma once

#include "engine/render/Model.h"

#include <cstdint>

class cGrid : public cModel
{
public:
    // The most lines on each side of the centre: 4 x (2 x 8191 + 1) vertices still fit 16-bit indices.
    static constexpr int MaxSize = 8191;

    // 25 lines each side, 10 apart, FF303030 with every fifth line FF505050; a line list, built once.
    cGrid();
    ~cGrid() override;

    // 2n + 1 lines parallel to y, then 2n + 1 parallel to x, each from -n x spacing to n x spacing,
    // with n the size held to 0..MaxSize. A line whose offset from the centre is a multiple of the
    // highlight interval is highlighted; an interval of 0 or less highlights the centre lines alone.
    void Rebuild() override;

    void SetSize(int lines) { size = lines; }
    void SetSpacing(float distance) { spacing = distance; }
    void SetHighlightEvery(int interval) { highlightEvery = interval; }
    void SetColor(std::uint32_t lineColor) { color = lineColor; }
    void SetColorHighlight(std::uint32_t lineColor) { colorHighlight = lineColor; }
    int GetSize() const { return size; }
    float GetSpacing() const { return spacing; }
    int GetHighlightEvery() const { return highlightEvery; }
    std::uint32_t GetColor() const { return color; }
    std::uint32_t GetColorHighlight() const { return colorHighlight; }

private:
    // The colour of the line with that offset from the centre.
    std::uint32_t LineColor(int offset) const;

    float spacing = 10.0f;
    int size = 25;
    std::uint32_t color = 0xFF303030u;
    std::uint32_t colorHighlight = 0xFF505050u;
    int highlightEvery = 5;
};
