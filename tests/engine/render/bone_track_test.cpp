// Keyframe tracks: interpolation between keys and holding outside them, the loop and the stop at the
// end, sorted insertion of keys, and the keys a binary file may not add.
#include "engine/render/BoneTrack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Builds small tracks by hand and compares the pose read back after each move of time with values
// worked out on paper. Keys enter through the setters or AppendKey, time moves through Advance or
// SetTime, and the pose comes out as position, rotation or matrix. The later tests change keys
// while a time is already set, since the next read must reflect the change. This helper makes
// whole keys: the position call creates the key or finds it by time, and the rotation call then
// fills the other half of that same key.
void Key(cBoneTrack& track, float time, float x)
{
    const float position[3] = {x, 2.0f * x, 0.0f};
    const float rotation[3] = {0.0f, x, 0.0f};
    track.SetPositionKey(time, position);
    track.SetRotationKey(time, rotation);
}

TEST(BoneTrackTest, QuarterStepsInterpolateThenHoldTheLastKeyThenLoop)
{
    cBoneTrack track;
    Key(track, 0.0f, 0.0f);
    Key(track, 1.0f, 4.0f);
    track.SetLooping(true);
    track.Play(0.0f);
    // Steps of 0.25 add up exactly in binary, so the fourth lands on 1.0, the last key's time.
    // That time still shows the last key and counts no loop; only the fifth step passes it and
    // wraps, 1.25 - 1.0 = 0.25.
    const float expected[] = {1.0f, 2.0f, 3.0f, 4.0f};
    for (float x : expected)
    {
        track.Advance(0.25f);
        EXPECT_FLOAT_EQ(x, track.GetPosition()[0]);
        EXPECT_FLOAT_EQ(2.0f * x, track.GetPosition()[1]);
        EXPECT_FLOAT_EQ(x, track.GetRotation()[1]);
    }
    EXPECT_EQ(0, track.GetLoopCount());
    track.Advance(0.25f);
    EXPECT_FLOAT_EQ(0.25f, track.GetTime());
    EXPECT_EQ(1, track.GetLoopCount());
    EXPECT_FLOAT_EQ(1.0f, track.GetPosition()[0]);
    cMatrix4 matrix;
    track.GetMatrix(matrix);
    EXPECT_FLOAT_EQ(2.0f, matrix.m[13]);
}

TEST(BoneTrackTest, WrapSubtractsTheLastKeyTimeAndHoldsTheFirstKeyBeforeIt)
{
    cBoneTrack track;
    Key(track, 0.5f, 1.0f);
    Key(track, 1.5f, 3.0f);
    track.SetLooping(true);
    track.Play(1.2f);
    // 1.2 + 0.5 = 1.7 passes the last key at 1.5 and leaves 0.2, not 0.7: the wrap goes to time
    // zero, not to the first key. 0.2 lies before the key at 0.5, so x holds at 1. The next 0.4
    // reaches 0.6, a tenth of the way from 1 to 3, hence 1.2.
    track.Advance(0.5f);
    EXPECT_NEAR(0.2f, track.GetTime(), 1e-6f);
    EXPECT_EQ(1, track.GetLoopCount());
    EXPECT_FLOAT_EQ(1.0f, track.GetPosition()[0]);
    track.Advance(0.4f);
    EXPECT_NEAR(1.2f, track.GetPosition()[0], 1e-5f);
}

TEST(BoneTrackTest, WithoutLoopingTheEndStopsOnceAndKeepsTheLastPose)
{
    cBoneTrack track;
    Key(track, 0.0f, 0.0f);
    Key(track, 1.0f, 5.0f);
    track.Play(0.0f);
    track.Advance(1.5f);
    // The first call already ended playback, so this one must change nothing: the count stays 1
    // and the time stays 1.5, which is not pulled back to the last key's 1.0.
    track.Advance(1.5f);
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_EQ(1, track.GetLoopCount());
    EXPECT_FLOAT_EQ(1.5f, track.GetTime());
    EXPECT_FLOAT_EQ(5.0f, track.GetPosition()[0]);
}

TEST(BoneTrackTest, KeysStayInTimeOrderAndAKeyMadeByOneHalfHasAZeroOtherHalf)
{
    cBoneTrack track;
    const float one[3] = {1.0f, 1.0f, 1.0f};
    const float two[3] = {2.0f, 2.0f, 2.0f};
    track.SetPositionKey(1.0f, one);
    track.SetPositionKey(0.0f, one);
    track.SetRotationKey(0.5f, two); // between the two
    track.SetRotationKey(1.0f, two); // on an existing key: its rotation only
    ASSERT_EQ(3, track.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, track.GetKey(0).time);
    EXPECT_FLOAT_EQ(0.5f, track.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, track.GetKey(2).time);
    // The missing half is zero, not interpolated from the neighbours, which both hold 1 here.
    EXPECT_FLOAT_EQ(0.0f, track.GetKey(1).position[0]);
    EXPECT_FLOAT_EQ(0.0f, track.GetKey(0).rotation[0]);
    EXPECT_FLOAT_EQ(1.0f, track.GetKey(2).position[0]);
    EXPECT_FLOAT_EQ(2.0f, track.GetKey(2).rotation[0]);

    // A time before the first key shows the first key; an empty track shows zeros.
    track.SetTime(-0.3f);
    EXPECT_FLOAT_EQ(1.0f, track.GetPosition()[0]);
    cBoneTrack empty;
    EXPECT_FLOAT_EQ(0.0f, empty.GetPosition()[0]);
    EXPECT_FLOAT_EQ(0.0f, empty.GetRotation()[2]);
}

// A track keeps the key times around its cursor; keys changed under it must not leave it
// interpolating between the old neighbours.
TEST(BoneTrackTest, KeysChangedUnderTheCursorAreFollowedByTheNextMove)
{
    // Each case sets a time, changes the keys, then moves to a second time and checks x there. The
    // base track runs from 0 at time 0 to 4 at time 1.
    struct Case
    {
        const char* name;
        float before;
        void (*change)(cBoneTrack&);
        float after;
        float x;
    };
    // At 0.7 the inserted key gives 8 * 0.6 + 4 * 0.4 = 6.4, where the old neighbours would give
    // 2.8. Halving the times puts the last key at 0.5, so 0.7 holds 4. The rewritten values give 8
    // * 0.7 = 5.6 and 2 * 0.3 + 4 * 0.7 = 3.4. The appended key at 1.2 is the new end, so 1.4
    // holds its 2.
    const Case cases[] = {
        {"a key inserted behind the time", 0.6f, [](cBoneTrack& track) { Key(track, 0.5f, 8.0f); }, 0.7f, 6.4f},
        {"the times halved", 0.6f, [](cBoneTrack& track) { track.ScaleKeys(2.0f, 1.0f); }, 0.7f, 4.0f},
        {"the next key's value rewritten", 0.6f, [](cBoneTrack& track) { Key(track, 1.0f, 8.0f); }, 0.7f, 5.6f},
        {"the cursor's key's value rewritten", 0.6f, [](cBoneTrack& track) { Key(track, 0.0f, 2.0f); }, 0.7f, 3.4f},
        {"a key appended after the end", 1.5f, [](cBoneTrack& track) { track.AppendKey({1.2f, {}, {2.0f}}); }, 1.4f,
         2.0f},
    };
    for (const Case& c : cases)
    {
        cBoneTrack track;
        Key(track, 0.0f, 0.0f);
        Key(track, 1.0f, 4.0f);
        track.SetTime(c.before);
        c.change(track);
        track.SetTime(c.after);
        EXPECT_NEAR(c.x, track.GetPosition()[0], 1e-5f) << c.name;
    }
}

TEST(BoneTrackTest, AppendedKeysMustMoveForwardInTime)
{
    cBoneTrack track;
    // The fields are time, rotation, position. A key is taken only when its time is greater than
    // the last one taken, so the second 0.0 and the 0.25 after 0.5 are refused.
    const cBoneKey keys[] = {{0.0f, {0, 0, 0}, {0, 0, 0}}, {0.0f, {1, 0, 0}, {0, 0, 0}},
                             {0.5f, {2, 0, 0}, {0, 0, 0}}, {0.25f, {3, 0, 0}, {0, 0, 0}}};
    const bool taken[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(taken[i], track.AppendKey(keys[i])) << i;
    EXPECT_EQ(2, track.GetKeyCount());
    track.SetTime(0.25f);
    // Halfway between the kept rotations 0 and 2; the refused key at 0.25 would have shown 3.
    EXPECT_FLOAT_EQ(1.0f, track.GetRotation()[0]);
}

} // namespace

namespace
{

// The matrix of a track's pose as the plain formula makes it: each component interpolated between the
// keys around the time, then FromEuler with the position as translation.
cMatrix4 PlainMatrix(const cBoneKey& from, const cBoneKey& to, float time)
{
    // The two key times must differ, since their distance is the divisor. The weighted sum is kept
    // in this form because an equivalent such as from + (to - from) * f can round differently, and
    // the result is compared bit by bit.
    float rotation[3];
    float position[3];
    const float f = (time - from.time) / (to.time - from.time);
    for (int i = 0; i < 3; ++i)
    {
        rotation[i] = from.rotation[i] * (1.0f - f) + to.rotation[i] * f;
        position[i] = from.position[i] * (1.0f - f) + to.position[i] * f;
    }
    cMatrix4 m;
    m.FromEuler(rotation[0], rotation[1], rotation[2]);
    m.m[12] = position[0];
    m.m[13] = position[1];
    m.m[14] = position[2];
    return m;
}

void ExpectSameBits(const cMatrix4& expected, const cMatrix4& actual, const char* what)
{
    // Comparing bytes also tells 0.0 from -0.0, which a float comparison treats as equal.
    EXPECT_EQ(0, std::memcmp(expected.m, actual.m, sizeof(expected.m))) << what;
}

TEST(BoneTrackTest, TheMatrixIsThePlainFormulasToTheBitAndFollowsEveryChangeOfThePose)
{
    cBoneTrack track;
    const cBoneKey first = {0.0f, {0.3f, -1.1f, 2.0f}, {1.0f, -0.0f, 5.0f}};
    const cBoneKey second = {0.7f, {-0.9f, 0.4f, 2.0f}, {-3.0f, 0.25f, 5.0f}};
    ASSERT_TRUE(track.AppendKey(first));
    ASSERT_TRUE(track.AppendKey(second));
    track.Play(0.0f);
    cMatrix4 matrix;
    // Six steps of 0.1 stay below the second key's 0.7, so both keys still surround the time.
    for (int step = 1; step <= 6; ++step)
    {
        track.Advance(0.1f);
        track.GetMatrix(matrix);
        ExpectSameBits(PlainMatrix(first, second, track.GetTime()), matrix, "between the keys");
    }
    // Past the last key the pose holds: the same matrix each time, also once other bits were written
    // over the caller's matrix.
    track.Advance(0.5f);
    track.GetMatrix(matrix);
    const cMatrix4 held = matrix;
    ExpectSameBits(PlainMatrix(first, second, second.time), held, "the last key");
    // Spoils the caller's copy, so a GetMatrix that skipped writing because the pose had not
    // changed would be caught.
    matrix.m[12] = 99.0f;
    track.GetMatrix(matrix);
    ExpectSameBits(held, matrix, "the held pose again");

    // The changes build on one another, so their order matters: x becomes 7, scaling doubles it to
    // 14 and the first key's 1 to 2, time 0 then shows that 2, and returning to 0.7 shows 14
    // again.
    const struct
    {
        const char* what;
        void (*change)(cBoneTrack&);
        float x; // the position's x afterwards
    } changes[] = {
        {"a key of the held time edited", [](cBoneTrack& t) {
             const float p[3] = {7.0f, 0.25f, 5.0f};
             t.SetPositionKey(0.7f, p);
         }, 7.0f},
        {"the keys scaled", [](cBoneTrack& t) { t.ScaleKeys(1.0f, 2.0f); }, 14.0f},
        {"the time set back to the first key", [](cBoneTrack& t) { t.SetTime(0.0f); }, 2.0f},
        {"the rotation read alone at another time", [](cBoneTrack& t) {
             t.SetTime(0.7f);
             t.GetRotation();
         }, 14.0f},
        {"one angle of the held key edited, the others kept", [](cBoneTrack& t) {
             const float r[3] = {-0.9f, 0.45f, 2.0f};
             t.SetRotationKey(0.7f, r);
         }, 14.0f},
    };
    for (const auto& c : changes)
    {
        c.change(track);
        // The matrix is read before the position and rotation getters, so they cannot bring the
        // pose up to date on its behalf.
        track.GetMatrix(matrix);
        EXPECT_EQ(c.x, matrix.m[12]) << c.what;
        cMatrix4 plain;
        const float* r = track.GetRotation();
        plain.FromEuler(r[0], r[1], r[2]);
        plain.m[12] = track.GetPosition()[0];
        plain.m[13] = track.GetPosition()[1];
        plain.m[14] = track.GetPosition()[2];
        ExpectSameBits(plain, matrix, c.what);
    }
}

} // namespace
