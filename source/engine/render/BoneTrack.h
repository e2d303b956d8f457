// Keyframe tracks: one track per bone and animation number, keys of a rotation (Euler angles about X,
// Y and Z, radians) and a position at a time in seconds, kept in strictly increasing time order. A
// track plays, loops and reports the pose of its current time, holding the first key before it and
// the last key after it and interpolating every component on its own in between.
//
// cBoneKey is also the record of the binary animation file (28 bytes, no padding).
#pragma once

#include "base/Array.h"
#include "base/Matrix4.h"
#include "base/Prefetch.h"

struct cBoneKey
{
    float time;
    float rotation[3];
    float position[3];
};
static_assert(sizeof(cBoneKey) == 28, "the binary animation file stores keys as 28-byte records");

class cBoneTrack
{
public:
    cBoneTrack() = default;
    cBoneTrack(const cBoneTrack&) = delete;
    cBoneTrack& operator=(const cBoneTrack&) = delete;

    // The key at that time gets the rotation (or position), or a new key is inserted in time order.
    // A new key's other half is zero.
    void SetRotationKey(float keyTime, const float value[3]);
    void SetPositionKey(float keyTime, const float value[3]);
    // Appends a key read from a binary file; false (and nothing stored) when its time is not greater
    // than the last key's, which would break the time order that interpolation relies on.
    bool AppendKey(const cBoneKey& key);
    // Empties the key list and releases its buffer.
    void ClearKeys();
    // Divides every key time by timeScale and multiplies every position by scale.
    void ScaleKeys(float timeScale, float scale);

    void SetTime(float t);
    // Playing from that time, loop count 0.
    void Play(float from);
    void Stop() { playing = false; }
    void SetSpeed(float s) { speed = s; }
    void SetLooping(bool on) { looping = on; }
    float GetTime() const { return time; }
    int GetLoopCount() const { return loopCount; }
    bool IsPlaying() const { return playing; }
    bool IsLooping() const { return looping; }

    // While playing: moves the time by speed x dt; passing the last key counts a loop and either wraps
    // by the last key's time or stops (the time stays past the end, showing the last key).
    void Advance(float dt);

    // The value at the current time, kept in the track (both are sampled together).
    const float* GetRotation();
    const float* GetPosition();
    // The position that the last GetRotation sampled with the rotation.
    const float* GetSampledPosition() const { return position; }
    // Writes FromEuler (rotation) with the position as translation into out, over the identity. The
    // matrix is kept and given again while the pose stays the same to the bit.
    void GetMatrix(cMatrix4& out);

    // Asks for the cache lines of what Advance reads: the time, the cursor and its key's copy.
    void PrefetchAdvanceFields() const { PrefetchBytes(this, &nextKey); }
    // Asks for the cache lines of what the pose and GetMatrix read.
    void PrefetchPoseFields() const { PrefetchBytes(this, &poseMatrix + 1); }

    int GetKeyCount() const { return keys.GetCount(); }
    const cBoneKey& GetKey(int i) const { return keys[i]; }

private:
    // The index of the first key whose time is at or after keyTime, or the key count; the key is
    // created there with zero values when its time is not yet present.
    int KeyAt(float keyTime);
    // Moves the cursor to the key at or before the current time. The cursor stays when the time is
    // still between its key and the next: the same comparisons as the walk, on the kept times (the
    // infinities fail them as the walk's ends do).
    void SeekKey()
    {
        if (cursorTimesKnown && !(time > nextTime) && !(time < cursorTime))
            return;
        WalkToKey();
    }
    // The walk of SeekKey over the keys, and the times it keeps beside the cursor.
    void WalkToKey();
    // Interpolates the rotation and the position of the current time into the track's own.
    void SamplePose();
    // The pose between from and to at the current time, or from's held when the cursor is at the last
    // key or before the first.
    void SampleBetween(const cBoneKey& from, const cBoneKey& to, bool atLast, bool atFirst);

    // Forgets the key times kept beside the cursor, after the keys changed.
    void ForgetCursorTimes() { cursorTimesKnown = false; }

    // What every frame's Advance and pose read comes first, together, the key list after it.
    float time = 0.0f;
    float speed = 1.0f;
    bool looping = false;
    bool playing = false;
    // Whether cursorTime, nextTime and the copies of the keys around the cursor hold what the keys
    // say.
    bool cursorTimesKnown = false;
    int loopCount = 0;
    int cursor = 0;
    // The time of the key at the cursor (minus infinity at the first key) and of the key after it
    // (infinity at the last), so that a step that stays between them reads no key: a track's keys
    // are far from it in memory, and every bone of every model moves its track every frame.
    float cursorTime = 0.0f;
    float nextTime = 0.0f;
    // Copies of the key at the cursor and of the one after it (the cursor's own again at the last
    // key), from which the pose is sampled for the same reason, and whether the cursor is at the
    // last key.
    bool cursorAtLastKey = false;
    cBoneKey cursorKey;
    cBoneKey nextKey;
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    cArray<cBoneKey> keys;
    // The matrix of the last GetMatrix, the pose it was made from and the sines and cosines of that
    // pose's angles, while poseMatrixKept.
    bool poseMatrixKept = false;
    float matrixRotation[3];
    float matrixPosition[3];
    float matrixSines[3];
    float matrixCosines[3];
    cMatrix4 poseMatrix;
};
