// The game's side of recordings and replays (game/replay): the engine's input points handed to the
// session that runs, and the "RecordReplay" command.
#include "game/Game.h"

#include "engine/core/FileSystem.h"
#include "game/replay/ReplaySession.h"

#include <string>

// With no session active the measured step comes back unchanged; otherwise the session's answer
// replaces it, and the session is handed the game as well.
float cGame::TakeFrameStep(float measured)
{
    replay::cSession* session = replay::cSession::Active();
    return session != nullptr ? session->TakeFrameStep(*this, measured) : measured;
}

// `read` is both the caller's result and the answer when no session is active. An active session
// gets the key buffer through a writable pointer, and its return value takes the place of `read`.
bool cGame::TakeKeys(std::uint8_t* keys, bool read)
{
    replay::cSession* session = replay::cSession::Active();
    return session != nullptr ? session->TakeKeys(keys, read) : read;
}

// True when no session is active. The 'l' tag marks a console line, as 'e' marks an editor line in
// TakeEditorLine.
bool cGame::TakeConsoleLine(const cString& line)
{
    replay::cSession* session = replay::cSession::Active();
    return session == nullptr || session->TakeLine('l', line);
}

bool cGame::TakeEditorLine(const cString& line)
{
    replay::cSession* session = replay::cSession::Active();
    return session == nullptr || session->TakeLine('e', line);
}

void cGame::RecordReplay(const cString& name)
{
    const std::string bare = static_cast<const char*>(name);
    // "null" is refused even when it passes the bare-name check.
    if (!replay::cSession::IsBareName(bare) || bare == "null")
    {
        Log("Cannot record a replay into '" + name + "'. Give a file name without a folder.", 2);
        return;
    }
    std::string problem;
    const std::string path = std::string(static_cast<const char*>(GetUserDataPath())) + "/TovinGames/Moltara/Replays/" + bare;
    if (!replay::cSession::Record(path, &problem))
    {
        Log(cString("Cannot record a replay. ") + problem.c_str(), 2);
        return;
    }
    Log(cString("The next mission is recorded into '") + path.c_str() + "'.", 0);
}
