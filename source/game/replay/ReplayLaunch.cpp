#include "game/replay/ReplayLaunch.h"

#include "game/replay/ReplaySession.h"
#include "platform/files/Paths.h"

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

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

cLaunch::~cLaunch()
{
    Finish(0);
}

bool cLaunch::Prepare(int argc, char** argv)
{
    std::string record;
    std::string replayFile;
    bool headless = false;
    for (int i = 1; i < argc; ++i)
    {
        const bool takesFile = std::strcmp(argv[i], "--record") == 0 || std::strcmp(argv[i], "--replay") == 0;
        if (takesFile && i + 1 < argc)
        {
            (argv[i][4] == 'o' ? record : replayFile) = argv[i + 1];
            ++i;
        }
        else if (std::strcmp(argv[i], "--headless") == 0)
        {
            headless = true;
        }
        else
        {
            std::fprintf(stderr, "moltara: unknown option '%s' (known: --record FILE, --replay FILE, --headless).\n",
                         argv[i]);
            exitCode = 2;
            return false;
        }
    }
    if (!record.empty() && !replayFile.empty())
    {
        std::fprintf(stderr, "moltara: --record and --replay cannot be given together.\n");
        exitCode = 2;
        return false;
    }
    if (headless)
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("ZARN_HEADLESS", "1", 1);
    }
    std::string problem;
    if (!replayFile.empty())
    {
        if (!cSession::Replay(replayFile, headless, &problem))
        {
            std::fprintf(stderr, "%s\n", problem.c_str());
            exitCode = 1;
            return false;
        }
        replaying = true;
        return PrepareReplay(headless);
    }
    if (!record.empty())
    {
        const std::string path =
            record.find('/') != std::string::npos
                ? record
                : platform::GetUserFolder().path + GameFolder + "/Replays/" + record;
        if (!cSession::Record(path, &problem))
        {
            std::fprintf(stderr, "%s\n", problem.c_str());
            exitCode = 1;
            return false;
        }
    }
    return true;
}

bool cLaunch::PrepareReplay(bool headless)
{
    const sReplay* file = cSession::Active()->GetReplay();
    char pattern[] = "/tmp/moltara-replay-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        std::fprintf(stderr, "The replay's user folder cannot be made.\n");
        exitCode = 1;
        return false;
    }
    replayFolder = pattern;
    const std::string folder = replayFolder + "/user" + GameFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const sHeader& header = file->header;
    std::string config = "screensize " + std::to_string(header.width) + " " + std::to_string(header.height) +
                         "\r\nfullscreen 0\r\nLastProfile profile0\r\n";
    WriteText(folder + "/config.zsc", config);
    for (int slot = 0; slot < header.players; ++slot)
        WriteText(folder + "/profile" + std::to_string(slot) + ".zsc", header.profiles[slot]);
    ::setenv("ZARN_USER_DATA_PATH", (replayFolder + "/user").c_str(), 1);
    // No external editor takes the replay in.
    ::setenv("ZARN_EDITOR_SOCKET", (replayFolder + "/editor.sock").c_str(), 1);
    (void)headless;
    return true;
}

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
