#include "platform/os/Thread.h"

#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

namespace platform
{

namespace
{

// The nice value a below-normal thread gets on top of the process's own.
const int BelowNormalNiceIncrement = 5;

void LowerPriorityOfCallingThread()
{
    // On Linux the nice value belongs to each thread; the kernel thread id selects this one only.
    const pid_t threadId = gettid();
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    if (current == -1 && errno != 0)
        return;
    setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), current + BelowNormalNiceIncrement);
}

} // namespace

Thread::~Thread()
{
    Join();
}

bool Thread::Start(ThreadFunction threadFunction, void* threadArgument, ThreadPriority threadPriority)
{
    if (started || threadFunction == nullptr)
        return false;
    function = threadFunction;
    argument = threadArgument;
    priority = threadPriority;
    // pthread_create reports failure as a result; the standard thread class would need exceptions.
    if (pthread_create(&handle, nullptr, &Thread::Run, this) != 0)
        return false;
    started = true;
    return true;
}

void Thread::Join()
{
    if (!started)
        return;
    pthread_join(handle, nullptr);
    started = false;
    identity.store(std::thread::id());
}

bool Thread::IsCurrentThread() const
{
    return identity.load() == std::this_thread::get_id();
}

void* Thread::Run(void* self)
{
    Thread* thread = static_cast<Thread*>(self);
    thread->identity.store(std::this_thread::get_id());
    if (thread->priority == ThreadPriority::BelowNormal)
        LowerPriorityOfCallingThread();
    thread->function(thread->argument);
    return nullptr;
}

void Sleep(unsigned int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SleepNanoseconds(long long nanoseconds)
{
    if (nanoseconds > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

} // namespace platform
