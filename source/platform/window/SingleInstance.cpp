/*
 * Makes the first process to listen on a per-user name the game's one guarded instance and lets
 * later starts wake it. Claim either becomes the listener or connects to the present one and sends
 * the request. The listening process then polls TakeShowRequest, which accepts waiting connections
 * into a small fixed table and reads each without blocking. A request counts only once its sender
 * has closed the connection, so it may take several polls to arrive.
 */
#include "platform/window/SingleInstance.h"

#include "platform/editorlink/LocalSocket.h"
#include "platform/os/Time.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{

namespace
{

const char* const ShowRequest = "show";

std::string InstanceName(const char* windowClass, const char* title)
{
    return "zarn-instance/" + std::to_string(::geteuid()) + "/" + (windowClass != nullptr ? windowClass : "") +
           "/" + (title != nullptr ? title : "");
}

// Asks the instance behind a connected socket to show its window.
void SendShowRequest(int socket)
{
    const ssize_t length = static_cast<ssize_t>(std::strlen(ShowRequest));
    ssize_t sent;
    do
        sent = ::send(socket, ShowRequest, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
}

} // namespace

SingleInstance::~SingleInstance()
{
    for (int i = 0; i < pendingCount; ++i)
        ::close(pending[i].socket);
    if (listener >= 0)
        ::close(listener);
}

bool SingleInstance::Claim(const char* windowClass, const char* title)
{
    if (listener >= 0)
        return true;
    const std::string name = InstanceName(windowClass, title);
    listener = ListenLocalSocket(name.c_str(), SocketName::Abstract);
    // Only EADDRINUSE means that the name is held; after another failure the game runs unguarded,
    // with listener negative, and TakeShowRequest answers false.
    if (listener >= 0 || errno != EADDRINUSE)
        return true;

    const int other = ConnectLocalSocket(name.c_str(), SocketName::Abstract);
    if (other < 0)
        return true;
    const bool sameUser = PeerIsSameUser(other);
    if (sameUser)
        SendShowRequest(other);
    ::close(other);
    return !sameUser;
}

bool SingleInstance::TakeShowRequest()
{
    if (listener < 0)
        return false;
    AcceptWaiting();
    bool showRequested = false;
    for (int i = 0; i < pendingCount;)
    {
        if (ReadPending(pending[i], &showRequested))
        {
            ::close(pending[i].socket);
            // The last entry fills the gap and i stays, so that the moved entry is read next: with
            // three pending and i at 0, entry 2 moves to slot 0 and the count becomes 2.
            pending[i] = pending[--pendingCount];
        }
        else
        {
            ++i;
        }
    }
    return showRequested;
}

void SingleInstance::AcceptWaiting()
{
    for (;;)
    {
        const int socket = AcceptLocalSocket(listener);
        if (socket < 0)
            return;
        // A refused connection is still accepted first, then closed, so that the loop goes on to
        // drain the backlog.
        if (pendingCount == kMaxPending || !PeerIsSameUser(socket))
        {
            ::close(socket);
            continue;
        }
        Pending& entry = pending[pendingCount++];
        entry.socket = socket;
        entry.since = GetTickCount();
        entry.length = 0;
    }
}

bool SingleInstance::ReadPending(Pending& entry, bool* showRequested)
{
    for (;;)
    {
        // Room never reaches 0, because a full buffer ends the connection below; a recv of 0 bytes
        // could return 0 and pass for the sender's close.
        const int room = static_cast<int>(sizeof(entry.bytes)) - entry.length;
        const ssize_t got = ::recv(entry.socket, entry.bytes + entry.length, static_cast<std::size_t>(room),
                                   MSG_DONTWAIT);
        if (got > 0)
        {
            entry.length += static_cast<int>(got);
            if (entry.length == static_cast<int>(sizeof(entry.bytes)))
                return true; // longer than any request: not one
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Nothing to read for now: the entry stays until kPendingMs after it was accepted, even if
        // part of a request has come.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return TickDifference(GetTickCount(), entry.since) >= static_cast<std::uint32_t>(kPendingMs);
        // The other side has finished: its whole message is there.
        const int requestLength = static_cast<int>(std::strlen(ShowRequest));
        if (got == 0 && entry.length == requestLength && std::memcmp(entry.bytes, ShowRequest, requestLength) == 0)
            *showRequested = true;
        return true;
    }
}

} // namespace platform
