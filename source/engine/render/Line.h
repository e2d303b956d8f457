// A line: a flat ribbon at z = 0 along a list of points, open or closed, whose cross-section is a
// centre vertex and colour bands of given widths on either side. Joins are mitred so the bands keep
// their widths through a corner, and each point's colour tints its cross-section. Panels draw their
// borders with lines and light them with Shade.
#pragma once

#include "base/Array.h"
#include "base/Vector3.h"
#include "engine/render/Model.h"

#include <cstdint>

struct cColorVertex;

struct cLineStroke
{
    float width;
    std::uint32_t color;
};

class cLine : public cModel
{
public:
    // Centre colour 80000000, no strokes, no points; built once (empty).
    cLine();
    ~cLine() override;

    // With J left and K right strokes, W = J + 1 + K vertices per cross-section (left bands outermost
    // first, the centre, right bands innermost first), one cross-section per point (two with segment
    // colours) and six indices per band and segment. Fewer than two points empty the model.
    void Rebuild() override;

    // The first right stroke (the list grows with zero strokes until it has one).
    void SetStroke(float width, std::uint32_t color);
    // Band i from the centre outward on the +m side (left) or the -m side (right); the list grows
    // with zero strokes until band i exists. A negative i changes nothing.
    void SetLeftStroke(int i, float width, std::uint32_t color);
    void SetRightStroke(int i, float width, std::uint32_t color);
    // Empties both stroke lists.
    void Clear();
    // Point i = (x, y, z) with a white colour; the lists grow with zero points and white colours.
    // A negative i changes nothing, here and in SetPointColor.
    void SetPoint(int i, float x, float y, float z);
    // The colour of point i; the list grows with white colours.
    void SetPointColor(int i, std::uint32_t color);
    // Empties the points; their colours stay.
    void ClearPoints();
    void SetCentreColor(std::uint32_t color) { centreColor = color; }
    void SetClosed(bool on) { closed = on; }
    // Two cross-sections per point, so each segment takes its colours from its own end points.
    void SetSegmentColors(bool on) { segmentColors = on; }
    // Every point's colour becomes an opaque grey lit by the light direction on the segment that
    // leaves it (the last point's segment returns to the first), its normal tilted toward +z by tilt;
    // reverse turns the normals around.
    void Shade(float tilt, float lightX, float lightY, float lightZ, bool reverse);

    int GetPointCount() const { return points.GetCount(); }
    std::uint32_t GetPointColor(int i) const { return pointColors[i]; }

private:
    // The offset direction at point i, mitred so that bands keep their widths across the joint.
    cVector3 OffsetDirection(int i) const;
    // The W vertices of point i's cross-section (its colour tinted by the point's colour).
    void WriteCrossSection(int i, const cVector3& m, cColorVertex* section) const;
    // The band quads of the segment from cross-section a to cross-section b.
    void WriteSegment(int a, int b, int width, std::uint16_t* indices) const;

    std::uint32_t centreColor = 0x80000000u;
    cArray<cLineStroke> rightStrokes;
    cArray<cLineStroke> leftStrokes;
    cArray<cVector3> points;
    cArray<std::uint32_t> pointColors;
    bool closed = false;
    bool segmentColors = false;
};
