/*
 * Turns the command line's options into a recording or replaying session and sets up the files
 * around it. Prepare starts the session through cSession and, for a replay, fills a temporary user
 * folder and points the options at it. Finish ends the session, removes that folder and picks the
 * exit code. The destructor calls Finish too, so a run that stops after a failed Prepare is also
 * cleared away.
 */
#include "game/replay/ReplayLaunch.h"

#include "game/replay/ReplaySession.h"
#include "platform/files/Paths.h"
#include "platform/window/GameWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace replay
{

namespace
{

constexpr const char* GameFolder = "/TovinGames/Moltara";

// Binary mode leaves the "\r\n" of the profiles as it is. The temporary stream closes at the end
// of the statement.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

cLaunch::~cLaunch()
{
    Finish(0);
}

bool cLaunch::Prepare(cRunOptions* options)
{
    if (options->headless)
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("ZARN_HEADLESS", "1", 1);
    }
    std::string problem;
    const std::string replayFile = static_cast<const char*>(options->replayFile);
    const std::string record = static_cast<const char*>(options->recordFile);
    // A replay goes first: with both options set, nothing is recorded.
    if (!replayFile.empty())
    {
        if (!cSession::Replay(replayFile, options->headless, &problem))
        {
            std::fprintf(stderr, "%s\n", problem.c_str());
            exitCode = 1;
            return false;
        }
        replaying = true;
        return PrepareReplay(options);
    }
    if (record.empty())
        return true;
    std::string path = record;
    if (record.find('/') == std::string::npos)
    {
        const std::string user = options->userFolder.GetLength() > 0 ? static_cast<const char*>(options->userFolder)
                                                                    : platform::GetUserFolder().path;
        // The name "run1" ends up as "/TovinGames/Moltara/Replays/run1" below the user folder;
        // cSession::Record makes the folders that are missing.
        path = user + GameFolder + "/Replays/" + record;
    }
    if (!cSession::Record(path, &problem))
    {
        std::fprintf(stderr, "%s\n", problem.c_str());
        exitCode = 1;
        return false;
    }
    return true;
}

bool cLaunch::PrepareReplay(cRunOptions* options)
{
    // Needs the session that cSession::Replay has just made active. mkdtemp writes the final name
    // into pattern, so that has to be an array of its own.
    const sReplay* file = cSession::Active()->GetReplay();
    char pattern[] = "/tmp/moltara-replay-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        std::fprintf(stderr, "The replay's user folder cannot be made.\n");
        exitCode = 1;
        return false;
    }
    replayFolder = pattern;
    const std::string user = replayFolder + "/user";
    const std::string folder = user + GameFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const sHeader& header = file->header;
    // The names belong together: the configuration selects profile0, and cSession::BeginReplay
    // asks for "profile1" with two players.
    WriteText(folder + "/config.zsc", "LastProfile profile0\r\n");
    for (int slot = 0; slot < header.players; ++slot)
        WriteText(folder + "/profile" + std::to_string(slot) + ".zsc", header.profiles[slot]);
    options->userFolder = user.c_str();
    options->screenMode = rs_window;
    options->width = header.width;
    options->height = header.height;
    // The offscreen display of a headless run has no size of its own: it is as large as the
    // recorded window needs, which a window must fit into.
    if (options->headless)
        platform::SetTestDisplay({0, 0, header.width * 2, header.height * 2}, {});
    // No external editor takes the replay in.
    ::setenv("ZARN_EDITOR_SOCKET", (replayFolder + "/editor.sock").c_str(), 1);
    return true;
}

// For a replay the session's verdict replaces the engine's code. A second call finds neither
// session nor folder and just returns its argument.
int cLaunch::Finish(int engineCode)
{
    const int code = replaying ? cSession::ExitCode() : engineCode;
    cSession::Stop();
    if (!replayFolder.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(replayFolder, error);
        replayFolder.clear();
    }
    replaying = false;
    return code;
}

} // namespace replay
