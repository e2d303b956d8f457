// The one background thread of the engine and its queue of jobs. A job is a command text, a number
// and the worker that carries it out; the thread runs the jobs one at a time in the order queued, each
// through its worker's DoJob. A job stays in the queue until its DoJob has returned, so the count
// includes the job being run. Work that waits for frames of the main thread (a world load) watches
// IsStopping and gives up when it is set, so stopping the handler never hangs.
#pragma once

#include "base/Array.h"
#include "base/String.h"
#include "engine/core/Command.h"
#include "platform/os/Lock.h"
#include "platform/os/Thread.h"

#include <atomic>
#include <cstdint>

class cJob;

// A class that queues jobs has cWorker as a further base and overrides DoJob, switching on the job's
// number. DoJob runs on the job thread with no engine lock held. A worker counts its jobs that are
// queued or running, so that its owner can tell whether it may be deleted yet.
class cWorker
{
public:
    virtual ~cWorker() = default;
    virtual void DoJob(cJob* job);
    int GetPendingJobCount() const { return pendingJobs.load(); }

private:
    std::atomic<int> pendingJobs{0};

    friend class cJobHandler;
};

// A queued job: the command parsed from the job text (its name is the first word, its arguments the
// remaining words), with owner type "Job" and the caller's number, and the worker that runs it.
class cJob : public cCommand
{
public:
    cWorker* worker = nullptr; // not owned
    // What the handler's stamp source gave when the job was queued (0 without a source).
    std::uint32_t stamp = 0;
};

class cJobHandler
{
public:
    static constexpr int IdleSleepMs = 10;
    static constexpr int BusySleepMs = 10;

    // Starts the job thread at a priority below the main thread's and logs "JobHandler: Initialized.".
    // When the thread cannot be created a "Fatal Error!" box says so, the handler stays without a
    // thread (HasThread is false) and refuses jobs; the application then quits through its normal
    // shut-down.
    cJobHandler();
    // Stops the thread after the job it is running; jobs still queued are deleted without running.
    ~cJobHandler();
    cJobHandler(const cJobHandler&) = delete;
    cJobHandler& operator=(const cJobHandler&) = delete;

    // Queues the job made from text with that number. Without a job thread the job is refused and
    // logged at level 4.
    void AddJob(cWorker* worker, int number, const cString& text);
    // Takes the worker's queued jobs out without running them (a job that is running stays); returns
    // how many were taken. For an owner about to delete the worker.
    int RemoveJobsOf(cWorker* worker);
    // The jobs in the queue, the running one included.
    int GetJobCount() const { return jobCount.load(); }
    // The main thread's pause in a frame while jobs are queued: BusySleepMs when the queue is not empty.
    void Wait() const;
    // True when the caller runs on the job thread; such a caller does its work at once instead of
    // queuing it.
    bool IsJobThread() const { return thread.IsCurrentThread(); }
    // Asks the thread to end before its next job and waits until it has ended. From the job thread
    // itself it only asks.
    void Stop();
    // Set once Stop was called: waits of running jobs end when they see it.
    bool IsStopping() const { return stop.load(); }
    bool HasThread() const { return hasThread; }

    // A clock whose value each job keeps from the moment it was queued, so that what a job draws
    // does not depend on when the thread got to it; null (the default) stamps nothing.
    using StampSource = std::uint32_t (*)();
    static void SetStampSource(StampSource source);
    // The job the calling thread is running, or null outside a job.
    static const cJob* RunningJob();

private:
    static void ThreadLoop(void* handler);
    // Runs the oldest job and then takes it out of the queue; false when the queue was empty.
    bool RunFirstJob();

    std::atomic<bool> stop{false};
    std::atomic<int> jobCount{0};
    cArray<cJob*> jobs; // oldest first, guarded by lock
    cJob* runningJob = nullptr; // guarded by lock
    platform::Lock lock;
    platform::Thread thread;
    bool hasThread = false;
};
