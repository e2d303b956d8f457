// A shape: a filled flat polygon in one colour at z = 0, the fill of interface panels with an
// outline. Its corners are triangulated by ear cutting without a containment test, which is exact
// for convex polygons (a fan from the last corner) and good enough for the mildly concave outlines
// the interface uses. Owners rebuild after changing it.
#pragma once

#include "base/Array.h"
#include "base/Vector3.h"
#include "engine/render/Model.h"

#include <cstdint>

class cShape : public cModel
{
public:
    // White, no points.
    cShape();
    ~cShape() override;

    // One vertex per corner and (n - 2) triangles; two corners or fewer build nothing.
    void Rebuild() override;

    // Takes effect at the next Rebuild.
    void SetColor(std::uint32_t newColor) { color = newColor; }
    // Corner i (only x and y are used); the list grows with (0, 0, 0) corners. A negative i changes
    // nothing.
    void SetPoint(int i, float x, float y, float z);
    void ClearPoints();
    int GetPointCount() const { return points.GetCount(); }

private:
    // Cuts the first ear that is not reflex (or the last corner when every one is) and writes its
    // triangle.
    void CutEar(std::uint16_t* triangle);

    std::uint32_t color = 0xFFFFFFFFu;
    cArray<cVector3> points;
    // The corner numbers still to be cut while triangulating.
    cArray<int> work;
};
