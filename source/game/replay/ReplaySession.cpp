/*
 * Records a mission's inputs, frame steps and world checksums into a file, or plays such a file
 * back and compares the world with it. While a session is active it takes the window's input in
 * place of the interface. Within a frame TakeFrameStep supplies the step, BeginFrame counts the
 * frame and sets the virtual clock, TakesOverKind decides which bugs get their kind, and EndFrame
 * checks or records the result. Inputs that arrive afterwards belong to the same frame and are
 * written, or played, when the next one begins. One session covers one mission: once finished is
 * set it stays set.
 */
#include "game/replay/ReplaySession.h"

#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "engine/gui/Fader.h"
#include "engine/gui/Interface.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "game/replay/WorldState.h"
#include "game/screens/MenuInterface.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "platform/os/Thread.h"
#include "platform/os/Time.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace replay
{

namespace
{

// Owned here: Record and Replay create the session, Stop deletes it.
cSession* activeSession = nullptr;
// Kept outside the session, so that it can still be read after Stop has deleted that.
int exitCode = 0;

// The most bytes a replay file may have: a long mission's inputs take a few megabytes.
constexpr std::int64_t MaxFileBytes = 512ll * 1024 * 1024;
// How long a frame waits for a kind job that the recording says is done by then.
constexpr int KindWaitMs = 60000;
// How long a replay waits for its mission's game screen.
constexpr std::uint32_t StartWaitMs = 120000;
// Console lines longer than a file line may be are cut.
constexpr std::size_t MaxLineText = 4000;

// Rounds to the nearest millisecond. Callers pass the time summed so far, not single steps, so
// rounding does not add up: three steps of 0.0167 s give 50 ms, where rounding each would give 51.
std::uint32_t Milliseconds(double seconds)
{
    return static_cast<std::uint32_t>(std::llround(seconds * 1000.0));
}

// A menu level is played as a mission only when the front end is away (inside the editor, or loaded
// while the menu is hidden): the menu's own loads of the level behind it are not missions.
bool PlaysMenuLevel(cGame& game)
{
    const cMenuInterface* menu = game.GetMenu();
    return menu == nullptr || menu->GetMode() == cMenuInterface::mm_hidden;
}

// A world or interface that is not there counts as a mission that is not over. Callers may use
// both without a test once this is true.
bool MissionOver(const cGame& game)
{
    const cGameWorld* world = game.GetWorld();
    return world != nullptr && world->GetInterface() != nullptr &&
           world->GetInterface()->GetState() >= cGameInterface::hs_over;
}

// The format must hold exactly one %d.
std::string StepText(const char* format, int step)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, step);
    return text;
}

// The file as the command line names it (relative to the working folder, not to the game's data).
bool ReadWhole(const std::string& path, std::string* bytes, std::string* problem)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
    {
        *problem = "The replay '" + path + "' cannot be found.";
        return false;
    }
    if (size > static_cast<std::uintmax_t>(MaxFileBytes))
    {
        *problem = "The replay '" + path + "' is too large.";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes->resize(static_cast<std::size_t>(size));
    // A file that cannot be opened or has become shorter since its size was taken fails here.
    if (!in.read(bytes->data(), static_cast<std::streamsize>(size)))
    {
        *problem = "The replay '" + path + "' cannot be read.";
        return false;
    }
    return true;
}

} // namespace

// Accepts a name that stays a single part of a path: no separator of either kind, and neither "."
// nor "..".
bool cSession::IsBareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

cSession* cSession::Active()
{
    return activeSession;
}

int cSession::ExitCode()
{
    return exitCode;
}

// Prepares the recording without opening the file; StartFile does that when a mission begins, so a
// run without a mission leaves no file.
bool cSession::Record(const std::string& target, std::string* problem)
{
    if (activeSession != nullptr)
    {
        *problem = "A recording or a replay is running already.";
        return false;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    cSession* session = new cSession();
    session->path = target;
    // Any seed will do; the file keeps it.
    session->seed = platform::GetTickCount() | 1u;
    game::StartVirtualClock(session->seed);
    activeSession = session;
    return true;
}

// The whole file is read and checked before the session becomes the active one, so a damaged file
// leaves no session behind.
bool cSession::Replay(const std::string& source, bool withoutPacing, std::string* problem)
{
    if (activeSession != nullptr)
    {
        *problem = "A recording or a replay is running already.";
        return false;
    }
    std::string bytes;
    if (!ReadWhole(source, &bytes, problem))
        return false;
    cSession* session = new cSession();
    if (!ReadReplay(bytes.data(), bytes.size(), &session->file, problem))
    {
        delete session;
        return false;
    }
    session->replaying = true;
    session->headless = withoutPacing;
    session->path = source;
    session->seed = session->file.header.seed;
    game::StartVirtualClock(session->seed);
    activeSession = session;
    return true;
}

// The header is set along with the seed because OnLevelLoad may have filled it already. Once
// StartFile has written the header, a new seed no longer reaches the file.
void cSession::UseSeed(std::uint32_t fixedSeed)
{
    seed = fixedSeed;
    header.seed = fixedSeed;
    game::StartVirtualClock(seed);
}

void cSession::Stop()
{
    if (activeSession == nullptr)
        return;
    // A recording still under way gets its last block and an end line before the session goes.
    if (!activeSession->replaying && activeSession->started && !activeSession->finished)
        activeSession->Close("aborted");
    delete activeSession;
    activeSession = nullptr;
}

cSession::~cSession()
{
    // Still open only when Close has not run.
    if (out != nullptr)
        std::fclose(out);
    game::StopVirtualClock();
    // The game must not keep a pointer to the deleted session, so the interface gets the window's
    // input back.
    if (g_mainApp != nullptr && g_mainApp->windowInput == this)
        g_mainApp->windowInput = g_mainApp->interface;
}

// Called on every frame, since the interface may not exist on the first ones. It steps in only
// where the interface itself receives the input and leaves another receiver in place.
void cSession::Attach(cGame& game)
{
    if (game.interface != nullptr && game.windowInput == game.interface)
        game.windowInput = this;
}

// A recording keeps the measured step; a replay returns the recorded one, so that the game
// computes with the same numbers. It reads the frame that BeginFrame is about to count.
float cSession::TakeFrameStep(cGame& game, float measured)
{
    Attach(game);
    if (!replaying)
        return measured;
    if (!begun)
    {
        beginTick = platform::GetTickCount();
        BeginReplay(game);
    }
    // A mission that never reaches its game screen would otherwise keep the program running for
    // good; after two minutes the replay gives up with exit code 1.
    if (!started && !finished && platform::TickDifference(platform::GetTickCount(), beginTick) > StartWaitMs)
    {
        std::fprintf(stderr, "The replay's mission did not start.\n");
        Finish(game, nullptr, 1);
    }
    if (finished || file.frames.empty())
        return measured;
    // Until the mission starts the frames run with its first step, so that the frame in which it
    // starts has the step it had.
    const std::size_t next = started ? static_cast<std::size_t>(step) : 0;
    // With the last frame already played, its step is used once more instead of reading past the
    // end; BeginFrame then finishes the replay.
    const float dt = file.frames[next < file.frames.size() ? next : file.frames.size() - 1].dt;
    if (!headless && started)
        PaceFrame(dt);
    return dt;
}

void cSession::PaceFrame(float dt)
{
    if (step == 0)
        paceStart = platform::GetTickCount();
    const std::uint32_t due = paceStart + Milliseconds(elapsed + dt);
    while (static_cast<std::int32_t>(due - platform::GetTickCount()) > 0)
        platform::Sleep(1);
}

// Runs once, on the replay's first frame. Profiles and pointer are set before the level is loaded,
// since the mission starts from them.
void cSession::BeginReplay(cGame& game)
{
    begun = true;
    const sHeader& header = file.header;
    const auto* listed = static_cast<const cLevel*>(game.GetLevelList().Find(header.level.c_str()));
    if (listed == nullptr)
    {
        std::fprintf(stderr, "The replay's level '%s' is not one of the game's levels.\n", header.level.c_str());
        Finish(game, nullptr, 1);
        return;
    }
    // Another screen size brings a message and no stop; whether it matters shows in the
    // comparison.
    if (game.renderer != nullptr &&
        (game.renderer->GetScreenWidth() != header.width || game.renderer->GetScreenHeight() != header.height ||
         game.renderer->GetGuiWidth() != header.interfaceWidth))
        std::fprintf(stderr, "The replay was recorded on a screen of %d x %d (interface %d), it plays on %d x %d (%d).\n",
                     header.width, header.height, header.interfaceWidth, game.renderer->GetScreenWidth(),
                     game.renderer->GetScreenHeight(), game.renderer->GetGuiWidth());
    if (header.players == 2)
    {
        // The name is that of the file cLaunch::PrepareReplay wrote for slot 1.
        game.SetProfile(1, "profile1");
        game.SetTwoPlayer(true);
    }
    // Goes straight to the interface, because the session's own OnMouseMove passes nothing on
    // during a replay.
    if (game.interface != nullptr)
        game.interface->OnMouseMove(header.pointerX, header.pointerY);
    cMenuInterface* menu = game.GetMenu();
    if (header.insideEditor || listed->IsMenuMode())
    {
        // Inside the editor the menu is away and the editor loads the level; a menu level played as
        // a mission was loaded with the front end away as well.
        if (menu != nullptr)
        {
            // The menu must be hidden before the level loads: PlaysMenuLevel lets a menu level
            // count as a mission in that mode alone.
            menu->SetMode(cMenuInterface::mm_hidden);
            menu->SetActive(false);
        }
        game.LoadLevel(header.level.c_str());
        return;
    }
    // What the campaign map's click does: the menu in its in-mission mode over the loading level.
    if (menu != nullptr)
    {
        menu->SetActive(true);
        menu->GetFader()->FadeOut(0.0f);
    }
    game.LoadLevel(header.level.c_str());
    if (menu != nullptr)
        menu->SetMode(cMenuInterface::mm_ingame);
}

// Filters the state of 256 keys, where bit 0x80 means down. A recording compares it with the last
// known state and keeps the changes; a replay overwrites it with the recorded state. The result
// tells whether the keys are valid.
bool cSession::TakeKeys(std::uint8_t* keys, bool read)
{
    if (!replaying)
    {
        if (!started || finished)
            return read;
        for (int key = 0; key < 256; ++key)
        {
            // A failed read counts as all keys up, so a key held at that moment is recorded as
            // released.
            const std::uint8_t down = read && (keys[key] & 0x80) != 0 ? 1 : 0;
            if (down != keyState[key])
                Keep('k', key, down);
            keyState[key] = down;
        }
        return read;
    }
    if (started && !finished && step > 0)
    {
        // Takes the key lines of the frame just run, whose other inputs PlayInputs plays later.
        // Setting states rather than toggling them makes a second call in the same frame harmless.
        for (const sInput& input : file.frames[static_cast<std::size_t>(step - 1)].inputs)
        {
            if (input.kind == 'k')
                keyState[input.a] = static_cast<std::uint8_t>(input.b);
        }
    }
    for (int key = 0; key < 256; ++key)
        keys[key] = keyState[key] != 0 ? 0x80 : 0;
    return true;
}

// The result tells whether the line may run. Lines before the mission's start or after its end run
// without being kept.
bool cSession::TakeLine(char kind, const cString& line)
{
    // A replay's lines come from its file alone.
    if (replaying)
        return false;
    if (started && !finished)
    {
        sInput input;
        input.kind = kind;
        // 4000 characters and the two of "l " stay below the 4096 that the reader accepts for a
        // line.
        input.text = std::string(static_cast<const char*>(line)).substr(0, MaxLineText);
        block.inputs.push_back(input);
    }
    return true;
}

// Notes which level is to become the mission; BeginFrame starts it once that level is on screen.
// For a recording the header is filled here, so the profiles are stored as they are before the
// mission changes them.
void cSession::OnLevelLoad(cGame& game, const cString& name, bool menuLevel)
{
    if (finished)
        return;
    if (started)
    {
        // Another level ends the mission; a replay has ended with it already.
        if (!replaying)
            Close("aborted");
        return;
    }
    if (menuLevel && !PlaysMenuLevel(game))
    {
        // Forgets an earlier level too, so that the level behind the menu cannot start a
        // recording.
        pendingLevel.clear();
        return;
    }
    pendingLevel = static_cast<const char*>(name);
    if (replaying)
        return;
    header = sHeader();
    header.level = pendingLevel;
    // Without a second profile the mission counts as one for a single player, because the reader
    // demands a profile for each.
    header.players = game.IsTwoPlayer() && game.GetProfile(1) != nullptr ? 2 : 1;
    for (int slot = 0; slot < header.players; ++slot)
    {
        if (cProfile* profile = game.GetProfile(slot))
            header.profiles[slot] = static_cast<const char*>(profile->GetFileText());
    }
    if (game.renderer != nullptr)
    {
        header.width = game.renderer->GetScreenWidth();
        header.height = game.renderer->GetScreenHeight();
        header.interfaceWidth = game.renderer->GetGuiWidth();
    }
    header.insideEditor = game.IsInsideEditor();
    header.seed = seed;
    // The mission's loading reads the clock at its start.
    game::SetVirtualTime(0);
}

// A resumed mission does not start from the state the header describes, so it cannot be recorded.
// Resuming also ends a recording that is under way.
void cSession::OnResume(cGame& game)
{
    if (replaying || finished)
        return;
    if (started)
    {
        Close("aborted");
        return;
    }
    game.Log("Cannot record a resumed mission. The recording waits for the next new mission.", 2);
    pendingLevel.clear();
}

// Saving ends the recording; what is played afterwards is not in the file.
void cSession::OnSave()
{
    if (!replaying && started && !finished)
        Close("saved");
}

void cSession::OnShutdown()
{
    if (!replaying && started && !finished)
        Close("aborted");
}

// Waits for the mission to start, then opens one frame per call: it settles the previous frame's
// inputs, picks the step and advances the virtual clock. The returned step is the one the frame
// must run with.
float cSession::BeginFrame(cGame& game, float dt)
{
    if (finished)
        return dt;
    if (!started)
    {
        const cLevel* level = game.GetLevel();
        // The mission starts when the expected level is loaded and the game screen is fully there.
        // A different level's name leaves the session waiting.
        if (pendingLevel.empty() || game.GetFadeState() != cGame::fs_game || game.IsWorldLoadPending() ||
            level == nullptr || pendingLevel != static_cast<const char*>(level->GetName()))
            return dt;
        started = true;
        if (!replaying)
        {
            // Where the pointer stands is part of the state the mission starts from.
            if (game.interface != nullptr)
            {
                header.pointerX = game.interface->GetMouseX();
                header.pointerY = game.interface->GetMouseY();
            }
            StartFile(game);
        }
    }
    // Frames outside the game screen are not counted, neither here nor in EndFrame, and the
    // virtual clock stands still during them. Both methods need the same test to stay in step.
    if (game.GetFadeState() != cGame::fs_game)
        return dt;
    if (replaying)
    {
        // The previous frame's inputs were taken after it ran, so they are played now, before the
        // next frame.
        if (step > 0)
            PlayInputs(game, file.frames[static_cast<std::size_t>(step - 1)]);
        if (finished)
            return dt;
        // Reached at once by a file without frames, which then ends at step 0.
        if (static_cast<std::size_t>(step) >= file.frames.size())
        {
            Finish(game, StepText("The replay ends early, at step %d.", step).c_str(), 0);
            return dt;
        }
        const sFrame& frame = file.frames[static_cast<std::size_t>(step)];
        // The kind jobs this frame takes over are waited for here, outside every bug's update.
        for (const std::string& name : frame.takeOvers)
        {
            // A missing bug is skipped, and after about a minute the waiting ends. TakesOverKind
            // then does not count the name, and EndFrame reports the difference.
            const ceBug* bug = dynamic_cast<const ceBug*>(game.GetWorld()->FindChild(name.c_str()));
            for (int waited = 0; bug != nullptr && !bug->IsClassReady() && waited < KindWaitMs; ++waited)
                platform::Sleep(1);
        }
        takenOver = 0;
        dt = frame.dt;
    }
    else
    {
        // The previous block is complete only now, with the inputs that came after its frame.
        if (step > 0)
            WriteBlock();
        block = sFrame();
        block.step = step + 1;
        block.dt = dt;
    }
    ++step;
    // The clock is set before the step is added, so a frame runs at the time it begins: with steps
    // of 0.02 s the first three run at 0, 20 and 40 ms.
    game::SetVirtualTime(Milliseconds(elapsed));
    elapsed += dt;
    return dt;
}

// Records the frame's checksum or compares the replayed frame with the file. It relies on
// BeginFrame having raised step, so the current frame is frames[step - 1].
void cSession::EndFrame(cGame& game)
{
    if (!started || finished || step == 0 || game.GetFadeState() != cGame::fs_game)
        return;
    const bool checksumDue = step % ChecksumInterval == 0;
    if (!replaying)
    {
        if (checksumDue)
        {
            // Stored in the open block, which reaches the file at the next BeginFrame or in Close.
            block.hasChecksum = true;
            const std::string state = DescribeWorld(game.GetWorld(), game.GetLevel());
            block.checksum = Checksum(state);
            if (const char* folder = std::getenv("ZARN_REPLAY_DUMP"))
                std::ofstream(std::string(folder) + "/step" + std::to_string(step) + ".txt", std::ios::binary) << state;
        }
        // Closing here makes the frame in which the mission is decided the last one of the file.
        if (MissionOver(game))
            Close(game.GetWorld()->GetInterface()->IsWon() ? "won" : "lost");
        return;
    }
    const sFrame& frame = file.frames[static_cast<std::size_t>(step - 1)];
    // TakesOverKind stops at the recorded number, so a difference means that a recorded bug did
    // not take its kind in this frame.
    if (takenOver != frame.takeOvers.size())
    {
        Differs(game, DescribeWorld(game.GetWorld(), game.GetLevel()));
        return;
    }
    if (checksumDue)
    {
        const std::string state = DescribeWorld(game.GetWorld(), game.GetLevel());
        if (Checksum(state) != frame.checksum)
        {
            Differs(game, state);
            return;
        }
        // Kept for Differs, which writes it out as the last state known to agree.
        lastMatch = "step " + std::to_string(step) + "\n" + state;
    }
    // With "end 1500 won" the mission must be over at step 1500 and not before, and must be won.
    // With a saved, aborted or cut-off recording, a mission that is over counts as a difference.
    const bool last = static_cast<std::size_t>(step) == file.frames.size();
    const bool recordedEnd = file.closed && (file.endOfMission == "won" || file.endOfMission == "lost");
    // The recording stopped in the frame its mission ended.
    if (MissionOver(game) != (last && recordedEnd) ||
        (last && recordedEnd && game.GetWorld()->GetInterface()->IsWon() != (file.endOfMission == "won")))
    {
        Differs(game, DescribeWorld(game.GetWorld(), game.GetLevel()));
        return;
    }
    if (!last)
        return;
    // A file without an end line has matched as far as it goes; it gets another message but the
    // same exit code 0.
    if (file.closed)
        Finish(game, StepText("Replay matches: %d steps.", step).c_str(), 0);
    else
        Finish(game, StepText("The replay ends early, at step %d.", step).c_str(), 0);
}

// Decides whether a bug may take the kind its job has prepared. Jobs finish at varying times, so a
// recording notes the frame and order of the take-overs, and a replay repeats them.
bool cSession::TakesOverKind(const ceBug& bug)
{
    if (!started || finished || step == 0)
        return bug.IsClassReady();
    const std::string name = static_cast<const char*>(bug.GetName());
    if (!replaying)
    {
        if (bug.IsClassReady())
            block.takeOvers.push_back(name);
        return bug.IsClassReady();
    }
    const sFrame& frame = file.frames[static_cast<std::size_t>(step - 1)];
    // Only the next recorded name is let through. With "ant1" and "bee2" recorded, bee2 is refused
    // until ant1 has taken its kind, even when its own job is done.
    if (takenOver >= frame.takeOvers.size() || frame.takeOvers[takenOver] != name || !bug.IsClassReady())
        return false;
    ++takenOver;
    return true;
}

// Calls the interface directly, since the session's own handlers pass nothing on during a replay.
// Key lines fall to the default case because TakeKeys handles them.
void cSession::PlayInputs(cGame& game, const sFrame& frame)
{
    cInterface* layer = game.interface;
    for (const sInput& input : frame.inputs)
    {
        switch (input.kind)
        {
        case 'm':
            if (layer != nullptr)
                layer->OnMouseMove(input.a, input.b);
            break;
        case 'd':
            if (layer != nullptr)
                layer->MouseDown(input.a);
            break;
        case 'u':
            if (layer != nullptr)
                layer->MouseUp(input.a);
            break;
        case 'w':
            if (layer != nullptr)
                layer->OnMouseWheel(input.a);
            break;
        case 'c':
            if (layer != nullptr)
                layer->OnChar(input.a);
            break;
        case 'l':
        case 'e':
            // The console and the editor's link run a line only while no job is queued (they keep
            // it for a later frame otherwise), so the recorded line met every kind job finished: a
            // bug it despawns, for one, goes at once instead of when its job ends.
            WaitForJobs(game);
            if (game.interpreter != nullptr)
                game.interpreter->ExecuteLine(nullptr, input.text.c_str());
            break;
        default:
            break;
        }
        if (finished)
            return;
    }
}

// Sleeps a millisecond at a time and goes on after 60000 rounds even if jobs are left, so a stuck
// job cannot hold the replay forever.
void cSession::WaitForJobs(cGame& game)
{
    const cJobHandler* jobs = game.GetJobHandler();
    for (int waited = 0; jobs != nullptr && jobs->GetJobCount() > 0 && waited < KindWaitMs; ++waited)
        platform::Sleep(1);
}

// Ends a replay by asking the game to quit; the session itself lives on until Stop. A null result
// means the reason has already gone to standard error.
void cSession::Finish(cGame& game, const char* result, int code)
{
    if (result != nullptr)
    {
        std::printf("%s\n", result);
        std::fflush(stdout);
    }
    finished = true;
    exitCode = code;
    game.quitRequested = true;
}

// Leaves two texts beside the replay to compare: the world now and the last one whose checksum
// matched. For a difference at step 250 that is step 200, as checksums come every 100 steps. Ends
// with exit code 1.
void cSession::Differs(cGame& game, const std::string& state)
{
    std::ofstream(path + ".replayed.txt", std::ios::binary) << "step " << step << "\n" << state;
    std::ofstream(path + ".matched.txt", std::ios::binary) << (lastMatch.empty() ? "step 0\n" : lastMatch);
    if (const char* folder = std::getenv("ZARN_REPLAY_DUMP"))
        std::ofstream(std::string(folder) + "/replayed" + std::to_string(step) + ".txt", std::ios::binary) << state;
    Finish(game, StepText("Replay differs at step %d.", step).c_str(), 1);
}

// Drops inputs outside a recorded mission, so the handlers below can call it without tests of
// their own.
void cSession::Keep(char kind, int a, int b)
{
    if (!started || finished || replaying)
        return;
    sInput input;
    input.kind = kind;
    input.a = a;
    input.b = b;
    block.inputs.push_back(input);
}

void cSession::StartFile(cGame& game)
{
    out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
    {
        game.Log(cString("Cannot record the replay. The file '") + path.c_str() + "' could not be made.", 2);
        // The game goes on without a recording, and no later mission is tried.
        finished = true;
        return;
    }
    game.Log(cString("Recording the mission into '") + path.c_str() + "'.", 0);
    const std::string text = HeaderText(header);
    std::fwrite(text.data(), 1, text.size(), out);
    // From here on a killed game leaves a file with a whole header.
    std::fflush(out);
}

void cSession::WriteBlock()
{
    if (out == nullptr)
        return;
    const std::string text = FrameText(block);
    std::fwrite(text.data(), 1, text.size(), out);
    // Handing the block to the system at once means that a killed game loses no more than the
    // frame it was in.
    std::fflush(out);
}

// Writes the open block with the inputs taken so far, then the end line. The step count equals the
// number of blocks written, as ReadFrames demands.
void cSession::Close(const char* endOfMission)
{
    if (out != nullptr)
    {
        // Without a counted frame the block is empty, and its step of 0 would make the file
        // unreadable.
        if (step > 0)
            WriteBlock();
        const std::string text = EndText(step, endOfMission);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        out = nullptr;
    }
    finished = true;
}

// Like the handlers after it, keeps the input before passing it on: if the interface's reaction
// ends the mission, Close writes the block with this input in it. During a replay live input goes
// nowhere.
void cSession::OnMouseMove(int x, int y)
{
    Keep('m', x, y);
    if (!replaying && g_mainApp != nullptr && g_mainApp->interface != nullptr)
        g_mainApp->interface->OnMouseMove(x, y);
}

void cSession::MouseDown(int button)
{
    Keep('d', button);
    if (!replaying && g_mainApp != nullptr && g_mainApp->interface != nullptr)
        g_mainApp->interface->MouseDown(button);
}

void cSession::MouseUp(int button)
{
    Keep('u', button);
    if (!replaying && g_mainApp != nullptr && g_mainApp->interface != nullptr)
        g_mainApp->interface->MouseUp(button);
}

void cSession::OnMouseWheel(int delta)
{
    Keep('w', delta);
    if (!replaying && g_mainApp != nullptr && g_mainApp->interface != nullptr)
        g_mainApp->interface->OnMouseWheel(delta);
}

void cSession::OnChar(int character)
{
    Keep('c', character);
    if (!replaying && g_mainApp != nullptr && g_mainApp->interface != nullptr)
        g_mainApp->interface->OnChar(character);
}

// Passed on during a replay as well; TakeKeys replaces the key states in that case.
void cSession::AcquireKeyboard()
{
    if (g_mainApp != nullptr && g_mainApp->interface != nullptr)
        g_mainApp->interface->AcquireKeyboard();
}

} // namespace replay
