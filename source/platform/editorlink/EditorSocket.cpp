/*
 * Keeps one connection to the editor, sends framed blocks over it and queues the lines that come
 * back. Functions ending in Locked expect the caller to hold `lock`. Received bytes go through
 * ReadAvailableLocked into the frame reader and on to `lines`, where TakeLine picks them up; a
 * send that has to wait reads as well. A link that breaks is closed through CloseLocked, so
 * `socket` may be -1 after any call that reads or writes.
 */
#include "platform/editorlink/EditorSocket.h"

#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/LocalSocket.h"
#include "platform/os/Time.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform
{

namespace
{

const int ReadChunkBytes = 16 * 1024;
// One Poll reads at most this much, so an editor that never stops sending cannot hold a frame up.
const std::size_t ReadBudgetBytes = 1024 * 1024;

// Milliseconds left of a limit, never below 0: 120 ms into a limit of 500 leaves 380. Callers take
// 0 as time over, since poll with 0 would return at once and the loop would spin.
int RemainingMs(std::uint32_t start, int limitMs)
{
    const std::uint32_t waited = TickDifference(GetTickCount(), start);
    return waited >= static_cast<std::uint32_t>(limitMs) ? 0 : limitMs - static_cast<int>(waited);
}

} // namespace

EditorSocket::EditorSocket(const char* socketPath) : path(socketPath != nullptr ? socketPath : "")
{
}

EditorSocket::~EditorSocket()
{
    Disconnect();
}

bool EditorSocket::Connect()
{
    ScopedLock<Lock> guard(lock);
    if (socket >= 0)
    {
        // A connection whose hello is still due gets one read without waiting; a second connection
        // is not opened beside it.
        if (!frames.HelloReceived())
            ReadAvailableLocked();
        return IsUpLocked();
    }
    return ConnectLocked();
}

bool EditorSocket::IsConnected() const
{
    ScopedLock<Lock> guard(lock);
    return IsUpLocked();
}

std::uint64_t EditorSocket::GetPanelWindow() const
{
    ScopedLock<Lock> guard(lock);
    return IsUpLocked() ? frames.GetPanelWindow() : 0;
}

EditorSendResult EditorSocket::Send(const char* name, const void* payload, int size)
{
    // The size is judged before the lock is taken, so an oversized block is refused without
    // waiting for another thread's send. The 64 bytes of the name field count towards the block's
    // limit.
    if (size < 0 || size > kEditorMaxBlockBytes - kEditorNameFieldBytes)
    {
        fault = EditorLinkFault::Oversized;
        return EditorSendResult::Refused;
    }

    ScopedLock<Lock> guard(lock);
    // `connectTried` lets the first send connect at once; after that the tick spaces the attempts.
    // The attempt here may hold the lock for up to kHelloWaitMs while it waits for the hello.
    if (socket < 0 && (!connectTried || TickDifference(GetTickCount(), lastConnectTick) >= kRetryMs))
        ConnectLocked();
    else if (socket >= 0 && !frames.HelloReceived())
        ReadAvailableLocked();
    if (!IsUpLocked())
        return EditorSendResult::NoEditor;

    // Zero-filled, so the name field's padding and the name's closing zero are already in place;
    // at most 63 characters are copied over them. The length written below leaves out its own 4
    // bytes: a payload of 100 gives 164.
    unsigned char header[kEditorFrameHeaderBytes + kEditorNameFieldBytes] = {};
    PutFrameLength(static_cast<std::uint32_t>(kEditorNameFieldBytes + size), header);
    if (name != nullptr)
    {
        const std::size_t length = strnlen(name, kEditorMaxNameLength);
        std::memcpy(header + kEditorFrameHeaderBytes, name, length);
    }
    if (!WriteAllLocked(header, sizeof(header), static_cast<const char*>(payload), size))
        return EditorSendResult::Lost;
    return EditorSendResult::Sent;
}

void EditorSocket::Poll()
{
    ScopedLock<Lock> guard(lock);
    // An editor that went away may come back while the game is idle: look for it now and then. The
    // hello is not waited for; this Poll or a later one reads it.
    if (socket < 0 && connectTried && TickDifference(GetTickCount(), lastConnectTick) >= kRetryMs)
        ConnectLocked(false);
    if (socket >= 0)
        ReadAvailableLocked();
}

const char* EditorSocket::TakeLine()
{
    {
        ScopedLock<Lock> guard(lock);
        if (lines.empty())
            return nullptr;
        // Swapped out under the lock into a string that senders and readers do not touch, so the
        // returned text stays put while other threads append to `lines`.
        takenLine.swap(lines.front());
        lines.pop_front();
    }
    return takenLine.c_str();
}

EditorLinkFault EditorSocket::TakeFault()
{
    // Reads and clears in one atomic step without the lock, so reporting a fault does not wait
    // behind a long send. A later fault replaces one that has not been taken.
    return fault.exchange(EditorLinkFault::None);
}

void EditorSocket::Disconnect()
{
    ScopedLock<Lock> guard(lock);
    CloseLocked(EditorLinkFault::None);
}

bool EditorSocket::ConnectLocked(bool waitForHello)
{
    connectTried = true;
    // Noted before anything can fail, so failed attempts count towards kRetryMs too.
    lastConnectTick = GetTickCount();
    if (path.empty())
        return false;
    const int candidate = ConnectLocalSocket(path.c_str(), SocketName::Path);
    if (candidate < 0)
        return false;
    // The peer is checked before `socket` is set, so no block can go to another user's listener
    // and nothing is read from it.
    if (!PeerIsSameUser(candidate))
    {
        ::close(candidate);
        fault = EditorLinkFault::ForeignPeer;
        return false;
    }
    socket = candidate;
    frames.Reset();

    // An editor answers at once; one that does not is kept and may still say hello later.
    const std::uint32_t start = GetTickCount();
    // The hello may come in pieces, so the time left is always measured from `start`. A read can
    // also close the link, which the test of `socket` catches.
    while (waitForHello && socket >= 0 && !frames.HelloReceived())
    {
        const int remaining = RemainingMs(start, kHelloWaitMs);
        if (remaining == 0)
            break;
        pollfd waiting = {socket, POLLIN, 0};
        if (::poll(&waiting, 1, remaining) > 0)
            ReadAvailableLocked();
    }
    return IsUpLocked();
}

void EditorSocket::CloseLocked(EditorLinkFault reason)
{
    if (socket >= 0)
        ::close(socket);
    socket = -1;
    frames.Reset();
    // A plain Disconnect passes None and must not wipe out a fault that is still to be reported.
    if (reason != EditorLinkFault::None)
        fault = reason;
}

bool EditorSocket::ReadAvailableLocked()
{
    unsigned char chunk[ReadChunkBytes];
    std::size_t readNow = 0;
    // The budget is tested before each read, so the last chunk may run somewhat past it. Whatever
    // remains stays in the socket for the next call.
    while (readNow < ReadBudgetBytes)
    {
        // A result of 0 means the peer has closed its end, while EAGAIN just means that nothing is
        // waiting. Lines queued before a close are kept.
        const ssize_t got = ::recv(socket, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got == 0)
        {
            CloseLocked(EditorLinkFault::Vanished);
            return false;
        }
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            CloseLocked(EditorLinkFault::Vanished);
            return false;
        }
        readNow += static_cast<std::size_t>(got);
        const EditorFrameResult result = frames.Take(chunk, static_cast<std::size_t>(got), lines);
        if (result != EditorFrameResult::Ok)
        {
            CloseLocked(result == EditorFrameResult::BadHello ? EditorLinkFault::BadHello : EditorLinkFault::Malformed);
            return false;
        }
    }
    return true;
}

// Sends header and payload as one stream, however the socket splits it. A link that fails halfway
// through a block is closed, because the editor could no longer tell where the next frame starts.
bool EditorSocket::WriteAllLocked(const unsigned char* header, int headerSize, const char* payload,
                                  int payloadSize)
{
    const std::size_t total = static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(payloadSize);
    std::size_t done = 0;
    std::uint32_t lastProgress = GetTickCount();
    while (done < total)
    {
        iovec parts[2];
        int count = 0;
        if (done < static_cast<std::size_t>(headerSize))
        {
            // `done` counts across both pieces. With a 68-byte header and 100 bytes of payload, 50
            // bytes sent leave 18 of the header and the whole payload; at 80, the else branch goes
            // on from payload byte 12 with 88 to go.
            parts[count++] = {const_cast<unsigned char*>(header) + done, headerSize - done};
            if (payloadSize > 0)
                parts[count++] = {const_cast<char*>(payload), static_cast<std::size_t>(payloadSize)};
        }
        else
        {
            parts[count++] = {const_cast<char*>(payload) + (done - headerSize), total - done};
        }
        msghdr message = {};
        message.msg_iov = parts;
        message.msg_iovlen = count;
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; otherwise SIGPIPE would by default
        // end the process.
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
        {
            done += static_cast<std::size_t>(sent);
            lastProgress = GetTickCount();
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            CloseLocked(EditorLinkFault::Vanished);
            return false;
        }
        // The limit runs from the last byte the editor took, not from the start of the block, so a
        // slow but steady reader is kept. Lines read meanwhile do not extend it.
        const int remaining = RemainingMs(lastProgress, kSendStallMs);
        if (remaining == 0)
        {
            CloseLocked(EditorLinkFault::Stalled);
            return false;
        }
        // While the editor's side is full, keep taking its lines, so an editor that is itself
        // waiting to send cannot lock both ends.
        pollfd waiting = {socket, POLLOUT | POLLIN, 0};
        if (::poll(&waiting, 1, remaining) > 0 && (waiting.revents & POLLIN) != 0 && !ReadAvailableLocked())
            return false;
    }
    return true;
}

} // namespace platform
