// A FIFO for tests of readers that must never wait on one. While a step is watched, a reader still
// waiting in it after a grace time is let go (a writer opens the FIFO and closes it at once) and the
// step counts as having waited, so such a test fails instead of hanging.
#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class cWatchedFifo
{
public:
    explicit cWatchedFifo(const std::string& fifoPath) : path(fifoPath)
    {
        made = ::mkfifo(path.c_str(), 0600) == 0;
        watcher = std::thread([this] { Watch(); });
    }
    ~cWatchedFifo()
    {
        stopping = true;
        watcher.join();
        ::unlink(path.c_str());
    }
    cWatchedFifo(const cWatchedFifo&) = delete;
    cWatchedFifo& operator=(const cWatchedFifo&) = delete;

    bool Made() const { return made; }

    // Runs the step and tells whether it waited on the FIFO.
    template <typename Step>
    bool WaitsOn(Step step)
    {
        released = false;
        armedAt = Now();
        armed = true;
        step();
        armed = false;
        return released;
    }

private:
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void Watch()
    {
        while (!stopping)
        {
            if (armed && Now() - armedAt > GraceMs)
            {
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                {
                    released = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    static constexpr long long GraceMs = 300;
    const std::string path;
    bool made = false;
    std::atomic<bool> armed{false};
    std::atomic<long long> armedAt{0};
    std::atomic<bool> released{false};
    std::atomic<bool> stopping{false};
    std::thread watcher;
};
