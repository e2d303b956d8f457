// For end-to-end tests that look at the game's real window: waiting on what the window shows rather
// than for a time, by reading its frames back from the X server until one passes a test, and keeping
// that frame (or, when none does, the last one read) as an artefact a person can look at.
#pragma once

#include "support/ChildProcess.h"
#include "support/FrameArtefact.h"
#include "support/XWindowFrame.h"

#include <functional>
#include <string>

// Reads the window's frames until one of width x height passes the test (at most `seconds`); that
// frame, kept as the artefact `name`. When none does, the result is empty and the last frame read is
// kept under that name instead.
inline cWindowFrame AwaitWindowFrame(const std::string& window, int width, int height, double seconds,
                                     const std::string& name, const std::function<bool(const cWindowFrame&)>& test)
{
    cWindowFrame found;
    cWindowFrame last;
    Await(seconds, [&] {
        cWindowFrame frame = ReadWindowFrame(window);
        if (frame.width != width || frame.height != height || !test(frame))
        {
            last = std::move(frame);
            return false;
        }
        found = std::move(frame);
        return true;
    });
    const cWindowFrame& kept = found.Empty() ? last : found;
    if (!kept.Empty())
        SaveFrameArtefact(name, kept.rgba, kept.width, kept.height);
    return found;
}
