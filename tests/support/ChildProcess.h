// Programs a test starts (the game, the editor test peer, the test program itself under an X server)
// and the waiting for them.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

// Starts `arguments` (the program's path first) with the test's environment; the child, or -1.
inline pid_t SpawnProgram(const std::vector<std::string>& arguments,
                          const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    return child;
}

// Starts `arguments` in `folder`, its standard output into the file `output` and its standard error
// into the file `errors` (into `output` too when `errors` is empty); with `input`, its standard input
// is the read end of that pipe.
inline pid_t SpawnInFolder(const std::vector<std::string>& arguments, const std::string& folder,
                           const std::string& output, const std::string& errors = "", const int* input = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors.empty())
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input != nullptr)
    {
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
    }
    const pid_t child = SpawnProgram(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Waits for the child to end; its exit status, or -1 when it did not exit normally.
inline int WaitForExit(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Waits for the child to end, at most `seconds`; its exit status, or -1 when it did not end in time
// (it is killed then) or did not exit normally.
inline int WaitForExit(pid_t child, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Asks `condition` until it holds, at most `seconds`; whether it held.
template <typename tCondition>
bool Await(double seconds, tCondition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
