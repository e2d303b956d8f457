// The guard against a second start of the game by the same user. The first instance holds a name in
// the abstract socket namespace made of the window class, the window title and the user id (the
// kernel frees it when the process ends) and listens there. A later start finds the name taken,
// connects, sends "show" and learns that it is the second instance; the first one takes the request
// at its next TakeShowRequest. Connections from other users, and anything but "show", are ignored.
#pragma once

#include <cstdint>

namespace platform
{

class SingleInstance
{
public:
    // Connections that have not yet said what they want, at most; more are turned away.
    static const int kMaxPending = 8;
    // A connection that has said nothing within this time is dropped.
    static const int kPendingMs = 1000;

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another instance of this user holds the name: it has been asked to show its
    // window, and this process should end. True otherwise: this instance now holds the name (or,
    // when the name cannot be held, for example because another user's process squats it, goes on
    // without a guard). Called once.
    bool Claim(const char* windowClass, const char* title);

    // True when some later start asked for the window since the previous call. Never waits.
    bool TakeShowRequest();

private:
    struct Pending
    {
        int socket;
        std::uint32_t since;
        int length;
        char bytes[8];
    };

    void AcceptWaiting();
    // True when the connection is done with (answered, closed or given up).
    bool ReadPending(Pending& pending, bool* showRequested);

    int listener = -1;
    Pending pending[kMaxPending] = {};
    int pendingCount = 0;
};

} // namespace platform
