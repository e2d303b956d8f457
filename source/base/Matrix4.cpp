/*
 * Matrices are row-major and act on row vectors: rows 0 to 2 hold the axes, m[12] to m[14] the
 * translation, and in a product a x b the transform a acts first. Rigid and affine work goes
 * through MultiplyAffine, which takes the last column as (0, 0, 0, 1); projections, Multiply and
 * MatrixInverse deal with all sixteen elements. Both products finish reading their operands before
 * writing, so either operand may be the destination.
 */
#include "base/Matrix4.h"

#include "base/Float4.h"

#include <cmath>

namespace
{

// Right-handed: x cross y gives z. Parallel arguments give the zero vector.
cVector3 Cross(const cVector3& a, const cVector3& b)
{
    return cVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void SetRows(cMatrix4& matrix, const cVector3& row0, const cVector3& row1, const cVector3& row2)
{
    // Row 3 and the last column are left alone, so a caller that wants them reset calls
    // SetIdentity first.
    const cVector3* rows[3] = {&row0, &row1, &row2};
    for (int r = 0; r < 3; ++r)
    {
        matrix.m[4 * r + 0] = rows[r]->x;
        matrix.m[4 * r + 1] = rows[r]->y;
        matrix.m[4 * r + 2] = rows[r]->z;
    }
}

// The rotation rows of FromEuler.
inline void EulerRows(float sa, float ca, float sb, float cb, float sc, float cc, cVector3 rows[3])
{
    // These are the rows of X(a) x Y(b) x Z(c), multiplied out: a vector turns about x first, then
    // y, then z. With a = b = 0 and c a quarter turn they are (0, 1, 0), (-1, 0, 0), (0, 0, 1), so
    // x turns to y.
    rows[0] = cVector3(cb * cc, cb * sc, -sb);
    rows[1] = cVector3(sa * sb * cc - ca * sc, ca * cc + sa * sb * sc, sa * cb);
    rows[2] = cVector3(ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb);
}

inline void EulerRows(float a, float b, float c, cVector3 rows[3])
{
    EulerRows(std::sin(a), std::cos(a), std::sin(b), std::cos(b), std::sin(c), std::cos(c), rows);
}

// Row-major rows and the position into the elements, each row written whole.
inline void StorePose(float m[16], const cVector3 rows[3], const float position[3])
{
    using namespace float4;
    Store(m, tFloat4{rows[0].x, rows[0].y, rows[0].z, 0.0f});
    Store(m + 4, tFloat4{rows[1].x, rows[1].y, rows[1].z, 0.0f});
    Store(m + 8, tFloat4{rows[2].x, rows[2].y, rows[2].z, 0.0f});
    Store(m + 12, tFloat4{position[0], position[1], position[2], 1.0f});
}

// A rotation about one axis as a full matrix; the three planar ones differ only in where cos and sin go.
cMatrix4 AxisRotation(int axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Starts as the identity; each case overwrites just the four elements of its plane.
    cMatrix4 rotation;
    float* m = rotation.m;
    switch (axis)
    {
    case 0: // rows (1, 0, 0), (0, cos, sin), (0, -sin, cos)
        m[5] = c;
        m[6] = s;
        m[9] = -s;
        m[10] = c;
        break;
    case 1: // rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos)
        m[0] = c;
        m[2] = -s;
        m[8] = s;
        m[10] = c;
        break;
    default: // rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1)
        m[0] = c;
        m[1] = s;
        m[4] = -s;
        m[5] = c;
        break;
    }
    return rotation;
}

void SwapRows(cMatrix4& matrix, int a, int b)
{
    for (int c = 0; c < 4; ++c)
    {
        const float t = matrix.m[4 * a + c];
        matrix.m[4 * a + c] = matrix.m[4 * b + c];
        matrix.m[4 * b + c] = t;
    }
}

} // namespace

void cMatrix4::Set(const float rotation[9], const cVector3& position)
{
    SetIdentity();
    // The source rows are packed three to a row, the target's four: rotation[5] goes to m[6].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = rotation[3 * r + c];
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
}

void cMatrix4::Multiply(const cMatrix4& a, const cMatrix4& b)
{
    // Gathered apart because a or b may be this matrix, as in RotateZFull.
    float result[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result[4 * r + c] = a.m[4 * r + 0] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] +
                                a.m[4 * r + 2] * b.m[8 + c] + a.m[4 * r + 3] * b.m[12 + c];
    for (int i = 0; i < 16; ++i)
        m[i] = result[i];
}

void cMatrix4::MultiplyAffine(const cMatrix4& a, const cMatrix4& b)
{
    // Row r of the product is a's row r weighting b's rows, summed in the order of the scalar form:
    // (a0 b0 + a1 b1) + a2 b2, and b's translation last for row 3.
    using namespace float4;
    const tFloat4 b0 = Load(b.m);
    const tFloat4 b1 = Load(b.m + 4);
    const tFloat4 b2 = Load(b.m + 8);
    // All four rows are computed before the first store, since RotateX, RotateY and RotateZ pass
    // this matrix as b. The last column of a is never read.
    const tFloat4 row0 = WeighRows(a.m[0], a.m[1], a.m[2], b0, b1, b2);
    const tFloat4 row1 = WeighRows(a.m[4], a.m[5], a.m[6], b0, b1, b2);
    const tFloat4 row2 = WeighRows(a.m[8], a.m[9], a.m[10], b0, b1, b2);
    const tFloat4 row3 = WeighRows(a.m[12], a.m[13], a.m[14], b0, b1, b2) + Load(b.m + 12);
    // The last column (0, 0, 0, 1) is masked in, in the registers: a lane written on its own would
    // send every row through memory.
    const tInt4 firstThree = {-1, -1, -1, 0};
    // The bit pattern of 1.0f; the mask has cleared that lane, so the OR yields exactly 1.
    const tInt4 one = {0, 0, 0, 0x3F800000};
    Store(m, reinterpret_cast<tFloat4>(reinterpret_cast<tInt4>(row0) & firstThree));
    Store(m + 4, reinterpret_cast<tFloat4>(reinterpret_cast<tInt4>(row1) & firstThree));
    Store(m + 8, reinterpret_cast<tFloat4>(reinterpret_cast<tInt4>(row2) & firstThree));
    Store(m + 12, reinterpret_cast<tFloat4>((reinterpret_cast<tInt4>(row3) & firstThree) | one));
}

void cMatrix4::RotateX(float angle)
{
    // The rotation stands on the left and so acts before this matrix: the axes turn about the
    // matrix's own x axis. Row 3 of the rotation has no translation, so the position stays where
    // it is.
    MultiplyAffine(AxisRotation(0, angle), *this);
}

void cMatrix4::RotateY(float angle)
{
    MultiplyAffine(AxisRotation(1, angle), *this);
}

void cMatrix4::RotateZ(float angle)
{
    MultiplyAffine(AxisRotation(2, angle), *this);
}

void cMatrix4::RotateZFull(float angle)
{
    // Here the rotation stands on the right and acts last, so the position in row 3 turns about
    // the origin along with the axes.
    Multiply(*this, AxisRotation(2, angle));
}

void cMatrix4::FromEuler(float a, float b, float c)
{
    cVector3 rows[3];
    EulerRows(a, b, c, rows);
    // Only the rotation is replaced; a position set earlier survives, whereas SetEulerPose
    // overwrites all sixteen elements.
    SetRows(*this, rows[0], rows[1], rows[2]);
}

void cMatrix4::SetEulerPose(float a, float b, float c, const float position[3])
{
    cVector3 rows[3];
    EulerRows(a, b, c, rows);
    StorePose(m, rows, position);
}

void cMatrix4::SetEulerPose(const float sines[3], const float cosines[3], const float position[3])
{
    cVector3 rows[3];
    // Indices 0, 1 and 2 belong to a, b and c. Each sine and cosine must come from the same angle,
    // or the rows are no longer unit length and perpendicular.
    EulerRows(sines[0], cosines[0], sines[1], cosines[1], sines[2], cosines[2], rows);
    StorePose(m, rows, position);
}

void cMatrix4::TransformPoint(cVector3& point) const
{
    TransformPoint(point, point);
}

void cMatrix4::TransformPoint(const cVector3& point, cVector3& result) const
{
    cVector3 rotated;
    RotateVector(point, rotated);
    // The point counts as having w = 1, and the last column is ignored: there is no division by w,
    // so this does not project.
    result = cVector3(rotated.x + m[12], rotated.y + m[13], rotated.z + m[14]);
}

void cMatrix4::RotateVector(cVector3& vector) const
{
    RotateVector(vector, vector);
}

void cMatrix4::RotateVector(const cVector3& v, cVector3& result) const
{
    // The new vector is complete before it is assigned, which lets the one-argument form pass the
    // same vector as source and result.
    result = cVector3(v.x * m[0] + v.y * m[4] + v.z * m[8],
                      v.x * m[1] + v.y * m[5] + v.z * m[9],
                      v.x * m[2] + v.y * m[6] + v.z * m[10]);
}

// Holds only for unit, perpendicular axes, where the transpose is the inverse; a scale of 2 would
// stay 2 instead of becoming 0.5. For a quarter turn about z at position (5, 0, 0), the inverse's
// position is (-5, 0, 0) x transpose(R) = (0, 5, 0).
void cMatrix4::InverseRigid(const cMatrix4& source)
{
    // T(-t) x transpose(R), both affine.
    cMatrix4 translation;
    translation.m[12] = -source.m[12];
    translation.m[13] = -source.m[13];
    translation.m[14] = -source.m[14];
    cMatrix4 transposed;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            transposed.m[4 * r + c] = source.m[4 * c + r];
    MultiplyAffine(translation, transposed);
}

void cMatrix4::LookAt(const cVector3& p, const cVector3& q, const cVector3& up, float roll)
{
    // Points from q to p. The two must differ, and up must not be parallel to this line, or the
    // side axis has no direction.
    cVector3 forward = p - q;
    forward.Normalize();
    cVector3 upAxis = up;
    upAxis.Normalize();
    cVector3 side = Cross(upAxis, forward);
    side.Normalize();
    const cVector3 v = Cross(forward, side);

    SetIdentity();
    // Negating v keeps the rows right-handed, as side cross forward is -v; the result is a
    // rotation and not a mirror image.
    SetRows(*this, side, forward, -v);
    m[12] = q.x;
    m[13] = q.y;
    m[14] = q.z;
    // Comes after the position is stored, so the roll turns that too.
    if (roll != 0.0f)
        RotateZFull(-roll);
}

bool cMatrix4::Perspective(float fov, float aspect, float nearZ, float farZ)
{
    // Both refusals come before the first write, so a false return leaves the matrix as it was.
    // They keep the divisors below away from zero.
    if (std::fabs(farZ - nearZ) < 0.01f)
        return false;
    const float s = std::sin(fov / 2.0f);
    if (std::fabs(s) < 0.01f)
        return false;
    const float c = std::cos(fov / 2.0f);
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = c / (s * aspect);
    m[5] = c / s;
    m[10] = farZ / (farZ - nearZ);
    // Copies z into w, so the later division by w gives depth 0 at nearZ and 1 at farZ. With 1 and
    // 101, m[10] is 1.01 and m[14] is -1.01: z = 101 gives (102.01 - 1.01) / 101 = 1.
    m[11] = 1.0f;
    m[14] = -nearZ * farZ / (farZ - nearZ);
    return true;
}

void cMatrix4::Ortho(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    // Maps left to -1 and right to 1: for 0 and 800 the scale is 0.0025 and the offset -1.
    // Opposite bounds must differ, as their difference is the divisor.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    // Depth is 0 at z = -nearZ and 1 at z = -farZ, so the view runs along negative z, unlike
    // Perspective.
    m[10] = 1.0f / (nearZ - farZ);
    m[12] = (left + right) / (left - right);
    m[13] = (bottom + top) / (bottom - top);
    m[14] = nearZ / (nearZ - farZ);
    m[15] = 1.0f;
}

// Gauss-Jordan elimination: the row operations that turn work into the identity turn result into
// the inverse. The source must be invertible. It may also be the destination, which is written
// only at the end.
void MatrixInverse(const cMatrix4& source, cMatrix4& inverse)
{
    cMatrix4 work = source;
    cMatrix4 result; // identity; every row operation is applied to both
    for (int c = 0; c < 4; ++c)
    {
        // The pivot is the entry of largest magnitude at or below the diagonal. Taking merely the
        // first non-zero one would divide by round-off such as cos(pi / 2) = -4.4e-8 in a turned view
        // and leave whole units of error in the inverse.
        int pivotRow = c;
        for (int r = c + 1; r < 4; ++r)
        {
            if (std::fabs(work.m[4 * r + c]) > std::fabs(work.m[4 * pivotRow + c]))
                pivotRow = r;
        }
        if (pivotRow != c)
        {
            SwapRows(work, c, pivotRow);
            SwapRows(result, c, pivotRow);
        }

        // Kept in a local because the loop turns this very element into 1 while later columns
        // still need the old value.
        const float pivot = work.m[4 * c + c];
        for (int j = 0; j < 4; ++j)
        {
            work.m[4 * c + j] /= pivot;
            result.m[4 * c + j] /= pivot;
        }

        for (int i = 0; i < 4; ++i)
        {
            // Copied for the same reason: the entry becomes 0 on the way. Rows above the diagonal
            // are cleared too, so no back substitution follows.
            const float f = work.m[4 * i + c];
            if (i == c || f == 0.0f)
                continue;
            for (int j = 0; j < 4; ++j)
            {
                work.m[4 * i + j] -= f * work.m[4 * c + j];
                result.m[4 * i + j] -= f * result.m[4 * c + j];
            }
        }
    }
    inverse = result;
}

void OrthonormalizeRotation(float rotation[9])
{
    cVector3 a(rotation[0], rotation[1], rotation[2]);
    const cVector3 b(rotation[3], rotation[4], rotation[5]);
    a.Normalize();
    // The first row keeps its direction, and the third is rebuilt from the first two without
    // reading its old values. Rows (2, 0, 0) and (1, 3, 0) give a = (1, 0, 0), z = (0, 0, 1) and y
    // = (0, 1, 0). The first two must be non-zero and not parallel.
    cVector3 z = Cross(a, b);
    z.Normalize();
    cVector3 y = Cross(z, a);
    y.Normalize();
    const cVector3* rows[3] = {&a, &y, &z};
    for (int r = 0; r < 3; ++r)
    {
        rotation[3 * r + 0] = rows[r]->x;
        rotation[3 * r + 1] = rows[r]->y;
        rotation[3 * r + 2] = rows[r]->z;
    }
}
