// Keyframe tracks: interpolation between keys and holding outside them, the loop and the stop at the
// end, sorted insertion of keys, and the keys a binary file may not add.
#include "engine/render/BoneTrack.h"

#include <gtest/gtest.h>

namespace
{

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
    struct Case
    {
        const char* name;
        float before;
        void (*change)(cBoneTrack&);
        float after;
        float x;
    };
    const Case cases[] = {
        {"a key inserted behind the time", 0.6f, [](cBoneTrack& track) { Key(track, 0.5f, 8.0f); }, 0.7f, 6.4f},
        {"the times halved", 0.6f, [](cBoneTrack& track) { track.ScaleKeys(2.0f, 1.0f); }, 0.7f, 4.0f},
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
    const cBoneKey keys[] = {{0.0f, {0, 0, 0}, {0, 0, 0}}, {0.0f, {1, 0, 0}, {0, 0, 0}},
                             {0.5f, {2, 0, 0}, {0, 0, 0}}, {0.25f, {3, 0, 0}, {0, 0, 0}}};
    const bool taken[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(taken[i], track.AppendKey(keys[i])) << i;
    EXPECT_EQ(2, track.GetKeyCount());
    track.SetTime(0.25f);
    EXPECT_FLOAT_EQ(1.0f, track.GetRotation()[0]);
}

} // namespace
