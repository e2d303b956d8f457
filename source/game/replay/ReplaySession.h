// A recording or a replay of one mission; at most one at a time (Active).
//
// Recording (Record): the virtual clock runs from now on. The next mission loaded starts the file
// once its game screen shows and its world is ready: from then on every frame that updates the
// world is a step, written with the input that came after it and flushed. The level behind the main
// menu is a mission only when it is loaded with the menu hidden (inside the editor, or by a
// "LoadLevel" of its own), never when the menu loads it. The mission's end (won or lost), another
// level, a save or the game's shut-down write the end line; a resumed mission is not recorded.
//
// Replay (Replay): the file is read and checked whole first. The game then starts the mission as
// the campaign map does (a menu level, or one recorded inside the editor, with the menu hidden), on
// the recorded profiles, screen and seed; each frame runs with the recorded step and input, live
// input is ignored, each bug takes its kind over at the recorded frame (waiting for its job when
// needed), and every checksum is compared. At the first difference, or at the end, the result is
// printed ("Replay matches: N steps.", "Replay differs at step N.", "The replay ends early, at step
// N.") and the game quits; ExitCode gives 0 or 1.
//
// The file keeps only checksums. To see what moved apart, run the recording with ZARN_REPLAY_DUMP
// set to a folder: the recording writes the state of every checksum there ("step100.txt", ...), and
// a replay that differs writes its own state there as well ("replayed200.txt").
//
// The game calls it at the points of its frame named below (cGame's overrides of the engine's input
// points, the level load and the save, the world's update, each bug's take-over of its kind).
#pragma once

#include "engine/core/WindowInput.h"
#include "game/replay/ReplayFile.h"

#include <cstdint>
#include <cstdio>
#include <string>

class cGame;
class cString;
class ceBug;

namespace replay
{

class cSession : public cWindowInput
{
public:
    // The session running, or null.
    static cSession* Active();
    // Starts a recording into path (its folder made as needed); false with a message when one runs.
    static bool Record(const std::string& path, std::string* problem);
    // Reads and checks the file; false with the reader's message. When headless, the replay runs
    // without pacing.
    static bool Replay(const std::string& path, bool headless, std::string* problem);
    // The running session's end (the recording closed as aborted), if any.
    static void Stop();
    // 0, or 1 after a replay that differed.
    static int ExitCode();
    // The replay's file as read (for the start-up, which sets the screen and profiles); null unless
    // a replay runs.
    const sReplay* GetReplay() const { return replaying ? &file : nullptr; }

    // Whether name is a bare file name (no folder, not "." or "..").
    static bool IsBareName(const std::string& name);

    // Recording: the virtual clock's seed in place of the one drawn at the start (a test's, a
    // benchmark's), before the mission starts.
    void UseSeed(std::uint32_t fixedSeed);

    // The game's points. Attach: the window's input passes through the session from now on (again
    // after the interface layer was made anew).
    void Attach(cGame& game);
    float TakeFrameStep(cGame& game, float measured);
    bool TakeKeys(std::uint8_t* keys, bool read);
    bool TakeLine(char kind, const cString& line);
    void OnLevelLoad(cGame& game, const cString& name, bool menuLevel);
    // A resumed mission: not recorded (with a warning); one being recorded ends.
    void OnResume(cGame& game);
    void OnSave();
    void OnShutdown();
    // After the fades, before the level and the world update; the step the world runs with.
    float BeginFrame(cGame& game, float dt);
    // After the world's update.
    void EndFrame(cGame& game);
    // Whether the bug takes its kind over in this frame (its kind job queued earlier).
    bool TakesOverKind(const ceBug& bug);

    // The window's input on its way to the interface layer.
    void OnMouseMove(int x, int y) override;
    void MouseDown(int button) override;
    void MouseUp(int button) override;
    void OnMouseWheel(int delta) override;
    void OnChar(int character) override;
    void AcquireKeyboard() override;

private:
    cSession() = default;
    ~cSession() override;

    // Recording.
    void Keep(char kind, int a, int b = 0);
    void StartFile(cGame& game);
    void WriteBlock();
    void Close(const char* endOfMission);

    // Replay.
    void BeginReplay(cGame& game);
    void PlayInputs(cGame& game, const sFrame& block);
    // Until no job is queued (a kind job ends on its own; bounded all the same).
    void WaitForJobs(cGame& game);
    void Finish(cGame& game, const char* result, int exitCode);
    void Differs(cGame& game, const std::string& state);
    void PaceFrame(float dt);

    bool replaying = false;
    bool headless = false;
    bool started = false;
    bool finished = false;
    std::string path;
    std::uint32_t seed = 0;
    // Recording: the level waiting for its game screen, and the header of that moment.
    std::string pendingLevel;
    sHeader header;
    std::FILE* out = nullptr;
    sFrame block;          // the frame being recorded
    std::uint8_t keyState[256] = {};
    int step = 0;          // steps played
    double elapsed = 0.0;  // game time in seconds, the sum of the steps before this one
    // Replay.
    sReplay file;
    bool begun = false;
    std::string lastMatch; // the state at the last checksum that matched
    std::size_t takenOver = 0; // of the frame's take-overs
    std::uint32_t paceStart = 0;
    std::uint32_t beginTick = 0;
};

} // namespace replay
