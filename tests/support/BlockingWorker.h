// A worker that holds the job thread in its DoJob until released, so that the jobs queued behind it
// wait; then it runs what it was given (if anything) on the job thread.
#pragma once

#include "engine/core/JobHandler.h"
#include "platform/os/Thread.h"

#include <atomic>
#include <functional>

class cBlockingWorker : public cWorker
{
public:
    void DoJob(cJob*) override
    {
        while (!released.load())
            platform::Sleep(1);
        if (then)
            then();
    }
    std::atomic<bool> released{false};
    std::function<void()> then;
};
