// Keyframe tracks: keys in time order, playing, looping and interpolation (see BoneTrack.h).
#include "engine/render/BoneTrack.h"

#include <cmath>
#include <cstring>
#include <limits>

int cBoneTrack::KeyAt(float keyTime)
{
    int i = 0;
    while (i < keys.GetCount() && keys[i].time < keyTime)
        ++i;
    if (i == keys.GetCount() || keys[i].time != keyTime)
    {
        cBoneKey key;
        std::memset(&key, 0, sizeof(key));
        key.time = keyTime;
        keys.Insert(i, key);
        ForgetCursorTimes();
    }
    return i;
}

void cBoneTrack::SetRotationKey(float keyTime, const float value[3])
{
    std::memcpy(keys[KeyAt(keyTime)].rotation, value, sizeof(float) * 3);
    // The key may be one of those copied beside the cursor.
    ForgetCursorTimes();
}

void cBoneTrack::SetPositionKey(float keyTime, const float value[3])
{
    std::memcpy(keys[KeyAt(keyTime)].position, value, sizeof(float) * 3);
    ForgetCursorTimes();
}

bool cBoneTrack::AppendKey(const cBoneKey& key)
{
    // A NaN time fails the comparison too and is dropped.
    if (keys.GetCount() > 0 && !(key.time > keys[keys.GetCount() - 1].time))
        return false;
    if (keys.GetCount() == 0 && key.time != key.time)
        return false;
    keys.Add(key);
    ForgetCursorTimes();
    return true;
}

void cBoneTrack::ClearKeys()
{
    keys.Clear();
    cursor = 0;
    ForgetCursorTimes();
}

void cBoneTrack::ScaleKeys(float timeScale, float scale)
{
    for (cBoneKey& key : keys)
    {
        key.time /= timeScale;
        for (float& p : key.position)
            p *= scale;
    }
    ForgetCursorTimes();
}

void cBoneTrack::SetTime(float t)
{
    if (t == time)
        return;
    time = t;
    SeekKey();
}

void cBoneTrack::Play(float from)
{
    playing = true;
    loopCount = 0;
    SetTime(from);
}

void cBoneTrack::WalkToKey()
{
    const int n = keys.GetCount();
    if (n == 0)
    {
        cursor = 0;
        return;
    }
    if (cursor >= n)
        cursor = n - 1;
    for (;;)
    {
        while (cursor + 1 < n && time > keys[cursor + 1].time)
            ++cursor;
        if (cursor > 0 && time < keys[cursor].time)
            --cursor;
        else
            break;
    }
    const float infinity = std::numeric_limits<float>::infinity();
    cursorTime = cursor > 0 ? keys[cursor].time : -infinity;
    nextTime = cursor + 1 < n ? keys[cursor + 1].time : infinity;
    cursorAtLastKey = cursor == n - 1;
    cursorKey = keys[cursor];
    nextKey = keys[cursorAtLastKey ? cursor : cursor + 1];
    cursorTimesKnown = true;
}

void cBoneTrack::Advance(float dt)
{
    if (!playing)
        return;
    time += speed * dt;
    SeekKey();
    // The seek leaves the cursor's key copied beside it, unless there are no keys.
    if (!cursorTimesKnown || !cursorAtLastKey || !(time > cursorKey.time))
        return;
    ++loopCount;
    if (looping)
        SetTime(time - cursorKey.time);
    else
        playing = false;
}

void cBoneTrack::SamplePose()
{
    // The copies beside the cursor while they hold; else the keys themselves, changed since the
    // cursor last moved.
    if (cursorTimesKnown)
    {
        SampleBetween(cursorKey, nextKey, cursorAtLastKey, cursor == 0);
        return;
    }
    const int n = keys.GetCount();
    if (n == 0)
        return;
    const int c = cursor < n ? cursor : n - 1;
    SampleBetween(keys[c], keys[c == n - 1 ? c : c + 1], c == n - 1, c == 0);
}

void cBoneTrack::SampleBetween(const cBoneKey& from, const cBoneKey& to, bool atLast, bool atFirst)
{
    if (atLast || (atFirst && from.time > time))
    {
        std::memcpy(rotation, from.rotation, sizeof(rotation));
        std::memcpy(position, from.position, sizeof(position));
        return;
    }
    // Rotation and position share the key pair and the factor: both are worked in one go.
    const float f = static_cast<float>((time - from.time) / (to.time - from.time));
    for (int i = 0; i < 3; ++i)
    {
        rotation[i] = from.rotation[i] * (1.0f - f) + to.rotation[i] * f;
        position[i] = from.position[i] * (1.0f - f) + to.position[i] * f;
    }
}

const float* cBoneTrack::GetRotation()
{
    SamplePose();
    return rotation;
}

const float* cBoneTrack::GetPosition()
{
    SamplePose();
    return position;
}

void cBoneTrack::GetMatrix(cMatrix4& out)
{
    SamplePose();
    // A pose the same to the bit as the one the kept matrix was made from gives that matrix again:
    // a held key, a stopped track or a still bone skips the sines and cosines.
    if (!poseMatrixKept || std::memcmp(matrixRotation, rotation, sizeof(rotation)) != 0 ||
        std::memcmp(matrixPosition, position, sizeof(position)) != 0)
    {
        // Most poses turn about one or two axes: the sine and cosine of an angle the same to the bit
        // are kept.
        for (int i = 0; i < 3; ++i)
        {
            if (!poseMatrixKept || std::memcmp(&matrixRotation[i], &rotation[i], sizeof(float)) != 0)
            {
                matrixSines[i] = std::sin(rotation[i]);
                matrixCosines[i] = std::cos(rotation[i]);
            }
        }
        poseMatrix.SetEulerPose(matrixSines, matrixCosines, position);
        std::memcpy(matrixRotation, rotation, sizeof(rotation));
        std::memcpy(matrixPosition, position, sizeof(position));
        poseMatrixKept = true;
    }
    out = poseMatrix;
}
