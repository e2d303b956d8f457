// One thread of execution, started with a plain function and an argument, and the sleep of the
// calling thread.
#pragma once

#include <atomic>
#include <pthread.h>
#include <thread>

namespace platform
{

using ThreadFunction = void (*)(void* argument);

enum class ThreadPriority
{
    Normal,
    BelowNormal
};

class Thread
{
public:
    Thread() = default;
    // Waits for a thread that was started and not joined.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs function(argument) on a new thread. BelowNormal lowers the new thread's scheduling
    // priority where the system allows it (not being allowed is no failure). Returns false when the
    // thread cannot be created, or when this object already has a thread.
    bool Start(ThreadFunction function, void* argument, ThreadPriority priority = ThreadPriority::Normal);
    // Waits until the function has returned. Nothing happens without a started thread.
    void Join();
    // True once Start succeeded and until Join.
    bool IsStarted() const { return started; }
    // True when the caller runs on this object's thread.
    bool IsCurrentThread() const;

private:
    static void* Run(void* self);

    ThreadFunction function = nullptr;
    void* argument = nullptr;
    ThreadPriority priority = ThreadPriority::Normal;
    pthread_t handle{};
    bool started = false;
    // Set by the new thread itself before it calls the function; every other thread sees either the
    // empty identity or one that is not its own, so the comparison needs no hand-over.
    std::atomic<std::thread::id> identity{std::thread::id()};
};

// Suspends the calling thread for at least the given number of milliseconds.
void Sleep(unsigned int milliseconds);
// The same in nanoseconds, for waits shorter than a millisecond's rounding allows (frame pacing).
void SleepNanoseconds(long long nanoseconds);

} // namespace platform
