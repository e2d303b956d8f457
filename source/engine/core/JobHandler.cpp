/*
 * Runs queued jobs on a single polling thread. Callers append under the lock; the thread picks the
 * front entry, runs it unlocked, then relocks to remove it. The lock guards the queue and the
 * running-job pointer, while an atomic copy of the queue length lets other threads poll without
 * locking. Each worker's pending count rises and falls together with the queue.
 */
#include "engine/core/JobHandler.h"

#include "engine/core/Console.h"
#include "engine/core/FatalError.h"

namespace
{

std::atomic<cJobHandler::StampSource> stampSource{nullptr};
thread_local const cJob* runningOnThisThread = nullptr;

} // namespace

void cWorker::DoJob(cJob*)
{
}

void cJobHandler::SetStampSource(StampSource source)
{
    stampSource.store(source);
}

const cJob* cJobHandler::RunningJob()
{
    return runningOnThisThread;
}

cJobHandler::cJobHandler()
{
    hasThread = thread.Start(ThreadLoop, this, platform::ThreadPriority::BelowNormal);
    if (!hasThread)
    {
        FatalError("JobHandler: Unable to create the JobHandler thread.");
        return;
    }
    cConsole::Log("JobHandler: Initialized.", 0, "", "");
}

cJobHandler::~cJobHandler()
{
    // The thread must have ended first, because the queue is walked here without the lock.
    Stop();
    for (cJob* job : jobs)
    {
        if (job->worker != nullptr)
            --job->worker->pendingJobs;
        delete job;
    }
    jobs.Clear();
    jobCount.store(0);
}

void cJobHandler::AddJob(cWorker* worker, int number, const cString& text)
{
    if (!hasThread)
    {
        cConsole::Log("Cannot queue job '" + text + "'. No job thread.", 4, "", "");
        return;
    }
    cJob* job = ZNEW cJob();
    job->Set(false, "Job", number, text);
    job->worker = worker;
    if (const StampSource source = stampSource.load())
        job->stamp = source();
    // Count and queue change under one lock, so the thread cannot finish the job and lower the
    // count before it was raised.
    platform::ScopedLock<platform::Lock> guard(lock);
    if (worker != nullptr)
        ++worker->pendingJobs;
    jobs.Add(job);
    jobCount.store(jobs.GetCount());
}

int cJobHandler::RemoveJobsOf(cWorker* worker)
{
    cArray<cJob*> removed;
    {
        platform::ScopedLock<platform::Lock> guard(lock);
        for (int i = jobs.GetCount() - 1; i >= 0; --i)
        {
            cJob* job = jobs[i];
            // The running job must keep its place at index 0, which RunFirstJob removes
            // afterwards. With A1 running and B, A2 queued, removing A's jobs takes A2, returns 1
            // and leaves A's count at 1.
            if (job->worker != worker || job == runningJob)
                continue;
            jobs.RemoveAt(i);
            removed.Add(job);
        }
        jobCount.store(jobs.GetCount());
        if (worker != nullptr)
            worker->pendingJobs -= removed.GetCount();
    }
    for (cJob* job : removed)
        delete job;
    return removed.GetCount();
}

void cJobHandler::Wait() const
{
    if (GetJobCount() > 0)
        platform::Sleep(BusySleepMs);
}

void cJobHandler::Stop()
{
    stop.store(true);
    // A thread joining itself would never return.
    if (!IsJobThread())
        thread.Join();
}

void cJobHandler::ThreadLoop(void* handler)
{
    cJobHandler* self = static_cast<cJobHandler*>(handler);
    while (!self->stop.load())
    {
        if (!self->RunFirstJob())
            platform::Sleep(IdleSleepMs);
    }
}

bool cJobHandler::RunFirstJob()
{
    cJob* job;
    {
        platform::ScopedLock<platform::Lock> guard(lock);
        if (jobs.GetCount() == 0)
            return false;
        job = jobs[0];
        runningJob = job;
    }
    // No lock while the job runs, so that it can queue further jobs.
    runningOnThisThread = job;
    if (job->worker != nullptr)
        job->worker->DoJob(job);
    runningOnThisThread = nullptr;
    {
        platform::ScopedLock<platform::Lock> guard(lock);
        // Index 0 is still this job: AddJob only appends and RemoveJobsOf skips the running one.
        jobs.RemoveAt(0);
        jobCount.store(jobs.GetCount());
        runningJob = nullptr;
        // Last use of the worker; once its count reaches zero its owner may delete it.
        if (job->worker != nullptr)
            --job->worker->pendingJobs;
    }
    delete job;
    return true;
}
