// For end-to-end tests on an X server of their own: waiting for the game's window to show a screen,
// by reading its frames back until a probe test passes, and keeping the frame as an artefact.
#pragma once

#include "support/ChildProcess.h"
#include "support/FrameArtefact.h"
#include "support/XWindowFrame.h"

#include <functional>
#include <string>
#include <unistd.h>

// Reads the window's frames (width x height) until one passes the test, at most `seconds`; with
// `steady`, until two in a row 0.15 s apart pass, so that a frame of an item passing by on its slide
// does not count. The frame that passed, kept as the artefact `name`; when none does, an empty frame,
// and the last one read is kept under that name instead.
inline cWindowFrame AwaitWindowFrame(const std::string& window, int width, int height, double seconds,
                                     const std::string& name, const std::function<bool(const cWindowFrame&)>& test,
                                     bool steady = false)
{
    cWindowFrame found;
    cWindowFrame last;
    bool passedBefore = false;
    Await(seconds, [&] {
        cWindowFrame frame = ReadWindowFrame(window);
        const bool passed = frame.width == width && frame.height == height && test(frame);
        last = std::move(frame);
        if (passed && (passedBefore || !steady))
        {
            found = std::move(last);
            return true;
        }
        passedBefore = passed;
        if (passed)
            ::usleep(150 * 1000);
        return false;
    });
    const cWindowFrame& kept = found.Empty() ? last : found;
    if (!kept.Empty())
        SaveFrameArtefact(name, kept.rgba, kept.width, kept.height);
    return found;
}
