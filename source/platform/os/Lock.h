// Locks of the engine. `Lock` is a plain mutual-exclusion lock (one per guarded structure: memory
// manager, console, job queue, file list, editor link). `RecursiveLock` may be entered again by the
// thread that holds it, and its owner can give it up whole for a wait and take it back at the same
// depth afterwards.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform
{

class Lock
{
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void Enter() { mutex.lock(); }
    void Leave() { mutex.unlock(); }

private:
    std::mutex mutex;
};

// A lock for structures held only for a few instructions at a time (the memory manager's pools): a
// waiter first spins briefly, trying again, before it falls asleep in the kernel, so the short
// critical sections of two busy threads do not turn into sleeps and wake-ups. Uncontended it costs
// what a Lock costs. Like Lock it is constant-initialised and trivially destructible, so a global one
// works before and after every other object.
class SpinLock
{
public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void Enter()
    {
        if (!mutex.try_lock())
            SpinThenWait();
    }
    void Leave() { mutex.unlock(); }

private:
    void SpinThenWait();

    std::mutex mutex;
};

class RecursiveLock
{
public:
    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    // Blocks until no other thread holds the lock; the owner may enter again.
    void Enter();
    // Undoes one Enter of the owner; a call by any other thread is ignored.
    void Leave();

    // Gives the lock up completely and returns how deep the calling thread held it, so that other
    // threads can take it during a wait. Returns 0, and changes nothing, when the caller is not the owner.
    int ReleaseAll();
    // Takes the lock back at the depth ReleaseAll returned (nothing for 0).
    void Reacquire(int depth);

private:
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
};

// Holds a lock for the length of a scope: `platform::ScopedLock guard(lock);`.
template <class LockType>
class ScopedLock
{
public:
    explicit ScopedLock(LockType& lock_) : lock(lock_) { lock.Enter(); }
    ~ScopedLock() { lock.Leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    LockType& lock;
};

} // namespace platform
