// An enemy flow of a level: the weighted bug classes the computer side sends, the lanes it sends them
// along, and the timing of its sending phases and pauses. The level script fills it with "BugSetup",
// "SetLanes" and "setflow"; the level's frame runs it.
#pragma once

#include "base/Array.h"
#include "base/MemoryManager.h"
#include "base/String.h"

// One class a flow may send, with its share of the sendings.
struct sBugEntry
{
    cString bugClass;
    float weight = 0.0f;
};

class cFlow
{
public:
    cFlow() = default;
    ~cFlow()
    {
        for (sBugEntry* entry : bugs)
            delete entry;
    }
    cFlow(const cFlow&) = delete;
    cFlow& operator=(const cFlow&) = delete;

    void AddBug(const cString& bugClass, float weight)
    {
        sBugEntry* entry = ZNEW sBugEntry();
        entry->bugClass = bugClass;
        entry->weight = weight;
        bugs.Add(entry);
    }
    void AddLane(int lane) { lanes.Add(lane); }
    // "setflow": the timing, the timers back to 0; whether the flow pauses stays.
    void SetTiming(float newInterval, float newActiveTime, float newPauseTime)
    {
        interval = newInterval;
        activeTime = newActiveTime;
        pauseTime = newPauseTime;
        intervalTimer = 0.0f;
        phaseTimer = 0.0f;
    }

    float interval = 0.0f;      // seconds between two sendings; 0 = the flow is off
    float activeTime = 0.0f;    // seconds of a sending phase
    float pauseTime = 0.0f;     // seconds of a pause
    float intervalTimer = 0.0f; // seconds to the next sending
    float phaseTimer = 0.0f;    // seconds left of the current phase
    bool paused = false;
    cArray<sBugEntry*> bugs;    // owned, in "BugSetup" order
    cArray<int> lanes;          // start indices, in "SetLanes" order
};
