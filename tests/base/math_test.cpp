// Vectors, matrices, boxes and the random generator. Floats are compared with tolerances: the results
// of sine, cosine and division may differ in the last bits between compilers and instruction sets.
#include "base/Box.h"
#include "base/Matrix4.h"
#include "base/Random.h"
#include "base/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace
{

const float Pi = 3.14159265358979f;
const float Tolerance = 1e-5f;

void ExpectVectorNear(const cVector3& expected, const cVector3& actual, float tolerance = Tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void ExpectMatrixNear(const cMatrix4& expected, const cMatrix4& actual, float tolerance = Tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
}

cMatrix4 MatrixFromRows(const float (&elements)[16])
{
    cMatrix4 matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = elements[i];
    return matrix;
}

cMatrix4 Translation(float x, float y, float z)
{
    cMatrix4 matrix;
    matrix.m[12] = x;
    matrix.m[13] = y;
    matrix.m[14] = z;
    return matrix;
}

cVector3 Transformed(const cMatrix4& matrix, const cVector3& point)
{
    cVector3 result;
    matrix.TransformPoint(point, result);
    return result;
}

} // namespace

TEST(Vector3Test, NormalizeAndSetLengthLeaveZeroVectorsZero)
{
    cVector3 zero;
    zero.Normalize();
    ExpectVectorNear(cVector3(0, 0, 0), zero, 0.0f);
    zero.SetLength(5.0f);
    ExpectVectorNear(cVector3(0, 0, 0), zero, 0.0f);

    cVector3 v(3, 0, 4);
    v.Normalize();
    ExpectVectorNear(cVector3(0.6f, 0, 0.8f), v);
    v.SetLength(10.0f);
    ExpectVectorNear(cVector3(6, 0, 8), v);
}

TEST(Vector3Test, IsZeroAcceptsEitherSignOfZeroOnly)
{
    EXPECT_TRUE(cVector3(0.0f, -0.0f, 0.0f).IsZero());
    EXPECT_FALSE(cVector3(0.0f, 0.0f, 1e-30f).IsZero());
}

TEST(Matrix4Test, QuarterTurnsAboutEachAxis)
{
    struct Case
    {
        void (cMatrix4::*rotate)(float);
        cVector3 point;
        cVector3 expected;
    };
    const Case cases[] = {
        {&cMatrix4::RotateZ, cVector3(1, 0, 0), cVector3(0, 1, 0)},
        {&cMatrix4::RotateX, cVector3(0, 1, 0), cVector3(0, 0, 1)},
        {&cMatrix4::RotateY, cVector3(0, 0, 1), cVector3(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        cMatrix4 matrix;
        (matrix.*c.rotate)(Pi / 2);
        ExpectVectorNear(c.expected, Transformed(matrix, c.point));
    }
}

TEST(Matrix4Test, RotateTurnsInOwnFrameAndRotateZFullAboutParent)
{
    // RotateZ acts before the matrix: the translation stays where it was.
    cMatrix4 own = Translation(5, 0, 0);
    own.RotateZ(Pi / 2);
    ExpectVectorNear(cVector3(5, 1, 0), Transformed(own, cVector3(1, 0, 0)));

    // RotateZFull acts after it: the translated point turns about the parent's origin.
    cMatrix4 parent = Translation(5, 0, 0);
    parent.RotateZFull(Pi / 2);
    ExpectVectorNear(cVector3(0, 6, 0), Transformed(parent, cVector3(1, 0, 0)));
}

TEST(Matrix4Test, FromEulerIsRxRyRzAndKeepsTranslation)
{
    cMatrix4 matrix = Translation(7, 8, 9);
    matrix.FromEuler(0, 0, 0);
    ExpectMatrixNear(Translation(7, 8, 9), matrix, 0.0f);

    const float a = 0.3f, b = -1.1f, c = 2.0f;
    cMatrix4 composed; // Rx(a) x Ry(b) x Rz(c), each turn put in front of the previous ones
    composed.RotateZ(c);
    composed.RotateY(b);
    composed.RotateX(a);
    matrix.FromEuler(a, b, c);
    composed.m[12] = 7;
    composed.m[13] = 8;
    composed.m[14] = 9;
    ExpectMatrixNear(composed, matrix);
}

TEST(Matrix4Test, MultiplyAffineForcesFourthColumn)
{
    cMatrix4 a = MatrixFromRows({1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 1, 1, 1, 9});
    cMatrix4 b = Translation(10, 20, 30);
    b.m[3] = 5;
    cMatrix4 product;
    product.MultiplyAffine(a, b);
    ExpectMatrixNear(MatrixFromRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 11, 21, 31, 1}), product);
}

// The product is rounded element by element as the sum a0 b0c + a1 b1c + a2 b2c (+ b3c) from left to
// right rounds it, signed zeros included: bodies, bones and the golden traces that follow them rely
// on the same bits on every build.
TEST(Matrix4Test, MultiplyAffineRoundsEachElementAsTheSumInRowOrder)
{
    std::mt19937 generator(77);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> kinds(0, 7);
    // Values of every size, and some zeros of either sign, so that sums cancel and round.
    const auto value = [&](int kind, int zeroKind) {
        return kind == zeroKind ? -0.0f : unit(generator) * std::pow(10.0f, 3.0f * unit(generator));
    };
    for (int trial = 0; trial < 200; ++trial)
    {
        cMatrix4 a;
        cMatrix4 b;
        for (int i = 0; i < 16; ++i)
        {
            const int kind = kinds(generator);
            a.m[i] = kind == 1 ? 0.0f : value(kind, 0);
            b.m[i] = value(kind, 2);
        }
        float expected[16];
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 3; ++c)
            {
                float sum = a.m[4 * r] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] + a.m[4 * r + 2] * b.m[8 + c];
                if (r == 3)
                    sum += b.m[12 + c];
                expected[4 * r + c] = sum;
            }
            expected[4 * r + 3] = r == 3 ? 1.0f : 0.0f;
        }
        cMatrix4 product;
        product.MultiplyAffine(a, b);
        EXPECT_EQ(0, std::memcmp(expected, product.m, sizeof(expected))) << "trial " << trial;
        // Either argument may be the result.
        cMatrix4 inPlace = a;
        inPlace.MultiplyAffine(inPlace, b);
        EXPECT_EQ(0, std::memcmp(expected, inPlace.m, sizeof(expected))) << "trial " << trial;
        inPlace = b;
        inPlace.MultiplyAffine(a, inPlace);
        EXPECT_EQ(0, std::memcmp(expected, inPlace.m, sizeof(expected))) << "trial " << trial;
    }
}

TEST(Matrix4Test, InverseRigidUndoesRotationAndTranslation)
{
    cMatrix4 rigid = Translation(1, 2, 3);
    rigid.FromEuler(0.4f, 1.0f, -0.7f);
    cMatrix4 inverse;
    inverse.InverseRigid(rigid);

    ExpectVectorNear(cVector3(0, 0, 0), Transformed(inverse, cVector3(1, 2, 3)));
    cMatrix4 product;
    product.Multiply(rigid, inverse);
    ExpectMatrixNear(cMatrix4(), product);
}

TEST(Matrix4Test, GeneralInverseExchangesRowsForZeroPivots)
{
    const cMatrix4 cases[] = {
        cMatrix4(),
        // m0 is 0 while m4 is not: the first column needs a row exchange.
        MatrixFromRows({0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 3, 5, 7, 1}),
        // Zero pivots in later columns too, and a full fourth column.
        MatrixFromRows({0, 0, 1, 2, 0, 3, 0, 1, 2, 0, 0, 0, 1, 1, 1, 1}),
        // A quarter turn about z as the float cosine gives it (-4.4e-8, not 0) with a translation: a
        // pivot of that round-off left units of error in the translation.
        MatrixFromRows({-4.37114e-8f, 1, 0, 0, -1, -4.37114e-8f, 0, 0, 0, 0, 1, 0, 5, 6, -30, 1}),
    };
    for (const cMatrix4& m : cases)
    {
        cMatrix4 inverse;
        MatrixInverse(m, inverse);
        cMatrix4 product;
        product.Multiply(m, inverse);
        ExpectMatrixNear(cMatrix4(), product);
        product.Multiply(inverse, m);
        ExpectMatrixNear(cMatrix4(), product);

        cMatrix4 inPlace = m;
        MatrixInverse(inPlace, inPlace);
        ExpectMatrixNear(inverse, inPlace, 0.0f);
    }
}

TEST(Matrix4Test, PerspectiveNumbersAndRefusals)
{
    cMatrix4 matrix;
    ASSERT_TRUE(matrix.Perspective(Pi / 2, 1.0f, 1.0f, 101.0f));
    cMatrix4 expected = MatrixFromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0});
    ExpectMatrixNear(expected, matrix);

    ASSERT_TRUE(matrix.Perspective(Pi / 2, 2.0f, 1.0f, 101.0f));
    EXPECT_NEAR(0.5f, matrix.m[0], Tolerance);

    struct Refusal
    {
        float fov, nearZ, farZ;
    };
    const Refusal refusals[] = {{Pi / 2, 5.0f, 5.0f}, {Pi / 2, 5.0f, 5.005f}, {0.0f, 1.0f, 100.0f}, {0.01f, 1.0f, 100.0f}};
    for (const Refusal& r : refusals)
    {
        cMatrix4 untouched = Translation(1, 2, 3);
        EXPECT_FALSE(untouched.Perspective(r.fov, 1.0f, r.nearZ, r.farZ));
        ExpectMatrixNear(Translation(1, 2, 3), untouched, 0.0f);
    }
}

TEST(Matrix4Test, OrthoMapsViewVolumeToUnitBox)
{
    // An interface layout: 800 x 600 units with y downwards, near 1000 and far -1000.
    cMatrix4 matrix;
    matrix.Ortho(0, 800, 600, 0, 1000, -1000);
    struct Case
    {
        cVector3 point, expected;
    };
    const Case cases[] = {
        {cVector3(0, 600, -1000), cVector3(-1, -1, 0)},
        {cVector3(800, 0, 1000), cVector3(1, 1, 1)},
        {cVector3(400, 300, 0), cVector3(0, 0, 0.5f)},
    };
    for (const Case& c : cases)
        ExpectVectorNear(c.expected, Transformed(matrix, c.point));
    EXPECT_EQ(1.0f, matrix.m[15]);
    EXPECT_EQ(0.0f, matrix.m[11]);
}

TEST(Matrix4Test, LookAtPointsYAxisAlongDirection)
{
    const cVector3 origin(0, 0, 0);
    const cVector3 up(0, 0, -1);
    cMatrix4 matrix = Translation(4, 4, 4);
    matrix.LookAt(cVector3(0, 1, 0), origin, up, 0);
    ExpectMatrixNear(cMatrix4(), matrix);

    matrix.LookAt(cVector3(1, 0, 0), origin, up, 0);
    ExpectMatrixNear(MatrixFromRows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), matrix);

    // Any direction: the y axis is the normalised direction and the rows stay orthonormal.
    cVector3 direction(1, 2, 0.5f);
    matrix.LookAt(direction, origin, up, 0);
    direction.Normalize();
    cVector3 x(matrix.m[0], matrix.m[1], matrix.m[2]);
    cVector3 y(matrix.m[4], matrix.m[5], matrix.m[6]);
    cVector3 z(matrix.m[8], matrix.m[9], matrix.m[10]);
    ExpectVectorNear(direction, y);
    EXPECT_NEAR(1.0f, x.Length(), Tolerance);
    EXPECT_NEAR(1.0f, z.Length(), Tolerance);
    EXPECT_NEAR(0.0f, x.Dot(y), Tolerance);
    EXPECT_NEAR(0.0f, x.Dot(z), Tolerance);
    EXPECT_NEAR(0.0f, y.Dot(z), Tolerance);
}

TEST(Matrix4Test, OrthonormalizeRebuildsRowsFromFirstTwo)
{
    float rotation[9] = {2, 0, 0, 1, 1, 0, 5, 5, 5};
    OrthonormalizeRotation(rotation);
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i], rotation[i], Tolerance) << "element " << i;

    // A slightly drifted rotation: row 0 keeps its direction, the rows become orthonormal.
    float drifted[9] = {0.0f, 1.02f, 0.01f, -0.99f, 0.03f, 0.0f, 0.0f, 0.0f, 1.0f};
    OrthonormalizeRotation(drifted);
    const cVector3 a(drifted[0], drifted[1], drifted[2]);
    const cVector3 b(drifted[3], drifted[4], drifted[5]);
    const cVector3 c(drifted[6], drifted[7], drifted[8]);
    cVector3 originalA(0.0f, 1.02f, 0.01f);
    originalA.Normalize();
    ExpectVectorNear(originalA, a);
    EXPECT_NEAR(1.0f, b.Length(), Tolerance);
    EXPECT_NEAR(1.0f, c.Length(), Tolerance);
    EXPECT_NEAR(0.0f, a.Dot(b), Tolerance);
    EXPECT_NEAR(0.0f, b.Dot(c), Tolerance);
    EXPECT_NEAR(0.0f, a.Dot(c), Tolerance);
}

TEST(BoxTest, DisjointOnlyWhenApartOnSomeAxis)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cBox unit;
    unit.Set(cVector3(0, 0, 0), cVector3(1, 1, 1));
    struct Case
    {
        const char* name;
        cVector3 min, max;
        bool disjoint;
    };
    const Case cases[] = {
        {"overlapping", cVector3(0.5f, 0.5f, 0.5f), cVector3(2, 2, 2), false},
        {"inside", cVector3(0.2f, 0.2f, 0.2f), cVector3(0.8f, 0.8f, 0.8f), false},
        {"sharing a face", cVector3(1, 0, 0), cVector3(2, 1, 1), false},
        {"touching at a corner", cVector3(-1, -1, -1), cVector3(0, 0, 0), false},
        {"apart along x", cVector3(1.5f, 0, 0), cVector3(2, 1, 1), true},
        {"apart along y below", cVector3(0, -3, 0), cVector3(1, -2, 1), true},
        {"apart along z only", cVector3(0, 0, 1.001f), cVector3(1, 1, 2), true},
        {"NaN corner", cVector3(nan, nan, nan), cVector3(nan, nan, nan), false},
        {"NaN on x, apart along z", cVector3(nan, 0, 5), cVector3(nan, 1, 6), true},
    };
    for (const Case& c : cases)
    {
        cBox other;
        other.Set(c.min, c.max);
        EXPECT_EQ(c.disjoint, cBox::Disjoint(unit, other)) << c.name;
        EXPECT_EQ(c.disjoint, cBox::Disjoint(other, unit)) << c.name;
        EXPECT_EQ(!c.disjoint, cBox::Intersects(unit, other)) << c.name;
    }
}

TEST(RandomTest, StatesFromDefaultSeedAndFromZero)
{
    cRandom random;
    EXPECT_EQ(0xEA38A250u, random.GetState());
    const std::uint32_t expected[] = {0x11E80A11u, 0x2963EC9Eu, 0x24A68087u, 0x4E62C71Cu};
    for (std::uint32_t state : expected)
    {
        random.Float(1.0f);
        EXPECT_EQ(state, random.GetState());
    }

    random.SetState(0);
    random.Float(1.0f);
    EXPECT_EQ(1u, random.GetState());
    EXPECT_EQ(34535 % 1000, random.Int(1000));
    EXPECT_EQ(69070u, random.GetState());
}

TEST(RandomTest, DrawsFromKnownStates)
{
    // The states before the ones that give u = 0.5, 0.75 and the largest state.
    const std::uint32_t beforeHalf = 0xDA1D58FBu;
    const std::uint32_t beforeThreeQuarters = 0x1A1D58FBu;
    const std::uint32_t beforeLargest = 0xB43AB1F6u;
    struct Case
    {
        std::uint32_t before;
        float (*draw)(cRandom&);
        float expected;
    };
    const Case cases[] = {
        {beforeHalf, [](cRandom& r) { return r.Range(2, 6); }, 4.0f},
        {beforeThreeQuarters, [](cRandom& r) { return r.Range(2, 6); }, 5.0f},
        {beforeThreeQuarters, [](cRandom& r) { return r.Range(6, 2); }, 3.0f},
        {beforeThreeQuarters, [](cRandom& r) { return r.Float(100); }, 75.0f},
        // The float quotient of the largest state rounds to 1, so the upper bound itself comes out.
        {beforeLargest, [](cRandom& r) { return r.Range(2, 6); }, 6.0f},
        // Int takes the state shifted by one, IntFrom3 the full state: 2^31 gives 2^30 and 2^31.
        {beforeHalf, [](cRandom& r) { return float(r.Int(3)); }, float((1u << 30) % 3)},
        {beforeHalf, [](cRandom& r) { return float(r.IntFrom3(5)); }, float(3 + (1u << 31) % 3)},
        {0, [](cRandom& r) { return float(r.IntFrom3(10)); }, 4.0f},
        {1, [](cRandom& r) { return float(r.IntFrom3(10)); }, 9.0f},
        {0, [](cRandom& r) { return float(r.Int(0)); }, 0.0f},
    };
    for (const Case& c : cases)
    {
        cRandom random;
        random.SetState(c.before);
        EXPECT_FLOAT_EQ(c.expected, c.draw(random)) << "state before " << c.before;
    }
}

TEST(RandomTest, IntFrom3OfThreeOrLessLeavesStateAlone)
{
    for (int n : {3, 2, 0})
    {
        cRandom random;
        EXPECT_EQ(3, random.IntFrom3(n));
        EXPECT_EQ(cRandom::DefaultState, random.GetState());
    }
}
