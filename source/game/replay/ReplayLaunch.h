// What the program's options --record FILE, --replay FILE and --headless set up around the engine's
// run. A recording goes into FILE, or, for a bare name, into the user folder's "Replays" folder. A
// replay runs on a user folder of its own, made for the run and removed after it, that holds the
// recorded profiles (nothing of the player's is read or written), in a window of the recorded size.
// Headless: offscreen video, dummy audio, message boxes on standard error, and a replay unpaced.
#pragma once

#include "engine/core/RunOptions.h"

#include <string>

namespace replay
{

class cLaunch
{
public:
    cLaunch() = default;
    ~cLaunch();
    cLaunch(const cLaunch&) = delete;
    cLaunch& operator=(const cLaunch&) = delete;

    // Prepares the run the options ask for, changing them as a replay needs. False when the program
    // must end before the engine starts; ExitCode then says with what (the message is printed).
    bool Prepare(cRunOptions* options);
    // The program's exit code after the engine ran and ended with engineCode.
    int Finish(int engineCode);
    int ExitCode() const { return exitCode; }

private:
    bool PrepareReplay(cRunOptions* options);

    std::string replayFolder; // the replay's own user folder, removed at the end
    bool replaying = false;
    int exitCode = 0;
};

} // namespace replay
