// 4 x 4 single-precision matrix in the row-vector convention: a point p maps to p x M, rows 0 to 2 are
// the images of the x, y and z axes and elements 12 to 14 the translation. A product A x B applies A
// first, then B. The sixteen floats are stored row by row (m[4 * row + column]), so a matrix can stand
// wherever sixteen floats are expected. A 3 x 3 rotation on its own is nine floats row by row.
#pragma once

#include "base/Vector3.h"

#include <cstring>

class cMatrix4
{
public:
    float m[16];

    // The identity.
    cMatrix4() { SetIdentity(); }

    void SetIdentity()
    {
        static constexpr float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(m, Identity, sizeof(m));
    }
    // Identity, then rows 0 to 2 from the rotation and elements 12 to 14 from the position.
    void Set(const float rotation[9], const cVector3& position);

    // this = a x b, the full 4 x 4 product. Either argument may be this matrix.
    void Multiply(const cMatrix4& a, const cMatrix4& b);
    // this = a x b on the 3 x 4 part only; column 3 of the result is (0, 0, 0, 1) whatever the inputs
    // hold there. Either argument may be this matrix.
    void MultiplyAffine(const cMatrix4& a, const cMatrix4& b);

    // this = R x this (affine product): the rotation acts in the matrix's own frame, before it.
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    // this = this x Rz (full product): a turn about the parent's z axis, translation included.
    void RotateZFull(float angle);

    // Writes the 3 x 3 part as Rx(a) x Ry(b) x Rz(c); the translation and column 3 keep their values.
    void FromEuler(float a, float b, float c);
    // SetIdentity, FromEuler (a, b, c) and elements 12 to 14 from the position, to the same bits, each
    // row written whole: a matrix read as rows just after its elements were written one by one makes
    // every read wait.
    void SetEulerPose(float a, float b, float c, const float position[3]);
    // The same from the angles' sines and cosines (std::sin and std::cos of a, b and c).
    void SetEulerPose(const float sines[3], const float cosines[3], const float position[3]);

    // p x M with the translation.
    void TransformPoint(cVector3& point) const;
    void TransformPoint(const cVector3& point, cVector3& result) const;
    // v x the 3 x 3 part, without the translation.
    void RotateVector(cVector3& vector) const;
    void RotateVector(const cVector3& vector, cVector3& result) const;

    // this = the inverse of a rotation-plus-translation matrix (source may be this matrix).
    void InverseRigid(const cMatrix4& source);

    // An orientation whose y axis points from q towards p: rows X, F and -V with F = normalize(p - q),
    // X = normalize(normalize(up) x F) and V = F x X; the translation is q; then a turn by -roll about
    // the parent's z axis.
    void LookAt(const cVector3& p, const cVector3& q, const cVector3& up, float roll);

    // Perspective projection with depth running along +z (near to 0, far to 1, w = z). Returns false and
    // leaves the matrix as it was when near and far are closer than 0.01 or sin(fov / 2) is below 0.01.
    bool Perspective(float fov, float aspect, float nearZ, float farZ);
    // Orthographic projection: x from left..right and y from bottom..top to -1..1; z = -near to 0 and
    // z = -far to 1.
    void Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
};

// General 4 x 4 inverse by Gauss-Jordan elimination, taking the entry of largest magnitude at or below
// the diagonal of each column as its pivot. The matrix must be regular: a singular one yields infinite
// or undefined elements.
// source and inverse may be the same matrix.
void MatrixInverse(const cMatrix4& source, cMatrix4& inverse);

// Makes a 3 x 3 rotation (rows A, B, C) orthonormal again: A normalised, Z = normalize(A x B),
// Y = normalize(Z x A); the rows become A, Y, Z (the old row C is not used).
void OrthonormalizeRotation(float rotation[9]);
