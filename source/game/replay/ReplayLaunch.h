// The program's replay options and what they set up around the engine's start:
//   --record FILE   the next mission recorded into FILE (a bare name: into the user folder's
//                   "Replays" folder)
//   --replay FILE   the recorded mission played back; the game runs on a user folder of its own
//                   (the recorded profiles and screen, nothing of the player's touched)
//   --headless      offscreen video, dummy audio, message boxes on standard error; a replay then
//                   runs without pacing
#pragma once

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

    // Reads the options out of the command line and prepares the start. False when the program must
    // end before the engine starts; ExitCode then says with what (the message is printed).
    bool Prepare(int argc, char** argv);
    // The program's exit code after the engine ran and ended with engineCode.
    int Finish(int engineCode);
    int ExitCode() const { return exitCode; }

private:
    bool PrepareReplay(bool headless);

    std::string replayFolder; // the replay's own user folder, removed at the end
    bool replaying = false;
    int exitCode = 0;
};

} // namespace replay
