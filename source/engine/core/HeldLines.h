// Script lines that must not run while a job is queued: a job (a world load) may wait for frames,
// and a line run meanwhile would block the main thread or meet a half-built world. A line that comes
// while a job is queued, or while earlier lines are still held, is kept; the kept lines are handed
// out oldest first once no job is queued. A kept line may queue a job itself, so the lines after it
// wait for that job.
#pragma once

#include "base/Array.h"
#include "base/MemoryManager.h"
#include "base/String.h"
#include "engine/core/JobHandler.h"

class cHeldLines
{
public:
    cHeldLines() = default;
    cHeldLines(const cHeldLines&) = delete;
    cHeldLines& operator=(const cHeldLines&) = delete;
    ~cHeldLines() { Clear(); }

    // Null: no job is ever queued.
    void SetJobHandler(const cJobHandler* handler) { jobHandler = handler; }
    // Whether a new line must be kept rather than run now.
    bool MustHold() const { return lines.GetCount() > 0 || JobsQueued(); }
    void Hold(const cString& line) { lines.Add(ZNEW cString(line)); }
    // The oldest kept line, when no job is queued; false when none may run now.
    bool TakeReady(cString& line)
    {
        if (lines.GetCount() == 0 || JobsQueued())
            return false;
        cString* first = lines[0];
        lines.RemoveAt(0);
        line = *first;
        delete first;
        return true;
    }
    // Drops every kept line unrun.
    void Clear()
    {
        for (cString* line : lines)
            delete line;
        lines.Clear();
    }

private:
    bool JobsQueued() const { return jobHandler != nullptr && jobHandler->GetJobCount() > 0; }

    cArray<cString*> lines;
    const cJobHandler* jobHandler = nullptr;
};
