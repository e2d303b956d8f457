// A radial polygon: rings of the same number of vertices around the model's origin, each ring a
// regular polygon or a scaled copy of a custom profile, with its own radius step, twist and colour.
// With one ring it is a filled disc; more rings draw bands. The mouse pointer draws its arrow and
// ring with it, the editor its object rings and gizmos. Owners rebuild after changing it.
#pragma once

#include "base/Array.h"
#include "base/Vector3.h"
#include "engine/render/Model.h"

#include <cstdint>

struct cRadialSegment
{
    float advance;       // radius added by this ring
    float rotationStep;  // twist added by this ring, radians
    std::uint32_t color; // colour of this ring
};

class cRadialPoly : public cModel
{
public:
    // Three sides, no rings, centre colour 80000000; built once (empty).
    cRadialPoly();
    ~cRadialPoly() override;

    // (rings + 1) x sides vertices, the centre ring at the origin, and two triangles per side between
    // neighbouring rings. Fewer than one side, or more vertices than 16-bit indices reach, build
    // nothing.
    void Rebuild() override;

    // Takes effect at the next Rebuild.
    void SetColor(std::uint32_t newColor) { color = newColor; }
    // Ring i + 1; the list grows with zero rings. A negative i changes nothing.
    void SetSegment(int i, float advance, float rotationStep, std::uint32_t ringColor);
    // With a custom profile in use, the profile starts over with the new side count.
    void SetSides(int n);
    // The custom profile becomes sides points at the origin.
    void ResetProfile();
    // Switches to a custom profile (reset at first) and sets its point i; an i outside the sides
    // changes nothing.
    void SetProfilePoint(int i, float x, float y, float z);

private:
    // Vertex j of ring k at radius, twisted by angle.
    cVector3 RingVertex(int j, float radius, float angle) const;

    int sides = 3;
    bool useProfile = false;
    std::uint32_t color = 0x80000000u;
    cArray<cRadialSegment> segments;
    cArray<cVector3> profile;
};
