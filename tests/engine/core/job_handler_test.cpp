#include "engine/core/JobHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records what each job saw; the test thread reads the record only once the queue is empty. Its jobs
// wait until the test opens the gate, so that every job is queued before the first one looks.
class RecordingWorker : public cWorker
{
public:
    explicit RecordingWorker(cJobHandler& handler_) : handler(handler_) {}

    void DoJob(cJob* job) override
    {
        while (!gateOpen.load())
            platform::Sleep(1);
        std::string entry = std::to_string(job->GetId()) + " " + static_cast<const char*>(job->GetName());
        for (int i = 0; i < job->GetArgCount(); ++i)
            entry += std::string(" ") + static_cast<const char*>(job->GetArg(i)->GetText());
        entry += handler.IsJobThread() ? " on job thread" : " elsewhere";
        entry += " count " + std::to_string(handler.GetJobCount());
        std::lock_guard<std::mutex> guard(mutex);
        entries.push_back(entry);
    }

    cJobHandler& handler;
    std::atomic<bool> gateOpen{true};
    std::mutex mutex;
    std::vector<std::string> entries;
};

void WaitForEmptyQueue(const cJobHandler& handler)
{
    while (handler.GetJobCount() > 0)
        platform::Sleep(1);
}

TEST(JobHandlerTest, JobThreadRunsJobsInOrderAndCountsTheRunningOne)
{
    cJobHandler handler;
    ASSERT_TRUE(handler.HasThread());
    RecordingWorker worker(handler);
    worker.gateOpen = false;
    handler.AddJob(&worker, 0, "LoadWorld Meadow");
    handler.AddJob(nullptr, 0, "SetBugClass Ant"); // no worker: removed without running
    handler.AddJob(&worker, 1, "LoadWorldSave 'Player One'");
    worker.gateOpen = true;
    WaitForEmptyQueue(handler);

    std::lock_guard<std::mutex> guard(worker.mutex);
    EXPECT_EQ(worker.entries, (std::vector<std::string>{
                                  "0 LoadWorld Meadow on job thread count 3",
                                  "1 LoadWorldSave Player One on job thread count 1",
                              }));
    EXPECT_FALSE(handler.IsJobThread());
}

// Stands for a world load that waits for frames: it gives up once the handler is stopping.
class WaitingWorker : public cWorker
{
public:
    void DoJob(cJob*) override
    {
        ++runs;
        started = true;
        while (!handler->IsStopping())
            platform::Sleep(1);
        finished = true;
    }

    cJobHandler* handler = nullptr;
    std::atomic<int> runs{0};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
};

TEST(JobHandlerTest, StopEndsTheJobThreadAfterTheRunningJob)
{
    WaitingWorker worker;
    cJobHandler* handler = new cJobHandler();
    worker.handler = handler;
    for (int i = 0; i < 3; ++i)
        handler->AddJob(&worker, 0, "LoadWorld Meadow");
    while (!worker.started)
        platform::Sleep(1);
    EXPECT_EQ(handler->GetJobCount(), 3);

    handler->Stop();
    EXPECT_TRUE(worker.finished);
    EXPECT_EQ(handler->GetJobCount(), 2); // never run, deleted with the handler
    delete handler;
    EXPECT_EQ(worker.runs, 1);
}

} // namespace
