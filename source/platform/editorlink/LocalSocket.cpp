/*
 * Wraps Linux's AF_UNIX stream sockets: building an address, connecting, listening, accepting and
 * asking who is at the other end. Connecting and listening share MakeAddress and NewSocket, so
 * both sides encode a name the same way. Listening on a path may also call the connecting side, to
 * find out whether a file in the way still has a listener. Cleanup after a failed connect or bind
 * keeps errno for the caller.
 */
#include "platform/editorlink/LocalSocket.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{

namespace
{

const int ListenBacklog = 8;

// Fills `address` for `name`; false (errno ENAMETOOLONG) when the name does not fit.
bool MakeAddress(const char* name, SocketName kind, sockaddr_un* address, socklen_t* length)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    const std::size_t nameLength = std::strlen(name);
    // A path needs its terminating zero; an abstract name needs the leading zero byte instead.
    if (nameLength == 0 || nameLength + 1 > sizeof(address->sun_path))
    {
        errno = nameLength == 0 ? EINVAL : ENAMETOOLONG;
        return false;
    }
    const std::size_t offset = kind == SocketName::Abstract ? 1 : 0;
    // The name "abc" fills bytes 0 to 2 as a path and 1 to 3 as an abstract name; the memset
    // supplies the zero after or before it. Both count 4 bytes. The length must be exact for an
    // abstract name, where the kernel takes every counted byte, zeros too, as part of the name.
    std::memcpy(address->sun_path + offset, name, nameLength);
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + nameLength +
                                     (kind == SocketName::Path ? 1 : 0));
    return true;
}

int NewSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Binds and listens, without any handling of names already taken.
int BindAndListen(const sockaddr_un& address, socklen_t length)
{
    const int listener = NewSocket();
    if (listener < 0)
        return -1;
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener, ListenBacklog) != 0)
    {
        // close may change errno, and ListenLocalSocket decides by it whether the name was taken.
        const int error = errno;
        ::close(listener);
        errno = error;
        return -1;
    }
    return listener;
}

// A socket file where nobody listens any more is a leftover of an ended process.
bool IsStaleSocketFile(const char* path)
{
    struct stat status;
    if (::lstat(path, &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    // Connecting is the test: success means a live listener, which will see a connection that
    // closes at once. Only ECONNREFUSED marks the file as stale; with other errors, such as EAGAIN
    // from a full queue, it stays.
    const int probe = ConnectLocalSocket(path, SocketName::Path);
    if (probe >= 0)
    {
        ::close(probe);
        return false;
    }
    return errno == ECONNREFUSED;
}

} // namespace

int ConnectLocalSocket(const char* name, SocketName kind)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!MakeAddress(name, kind, &address, &length))
        return -1;
    const int socket = NewSocket();
    if (socket < 0)
        return -1;
    int result;
    do
        result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), length);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        const int error = errno;
        ::close(socket);
        errno = error;
        return -1;
    }
    return socket;
}

int ListenLocalSocket(const char* name, SocketName kind)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!MakeAddress(name, kind, &address, &length))
        return -1;
    int listener = BindAndListen(address, length);
    if (listener < 0 && errno == EADDRINUSE && kind == SocketName::Path)
    {
        // The probe overwrites errno, hence the fresh EADDRINUSE below. A stale file is unlinked
        // and the bind tried once more; if that fails too, its error goes to the caller.
        if (!IsStaleSocketFile(name))
        {
            errno = EADDRINUSE;
            return -1;
        }
        ::unlink(name);
        listener = BindAndListen(address, length);
    }
    if (listener >= 0 && kind == SocketName::Path)
        ::chmod(name, S_IRUSR | S_IWUSR);
    return listener;
}

// The flags are given again because on Linux an accepted socket does not inherit them from its
// listener.
int AcceptLocalSocket(int listener)
{
    int socket;
    do
        socket = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    while (socket < 0 && errno == EINTR);
    return socket;
}

bool GetPeerUser(int socket, uid_t* user)
{
    ucred credentials;
    socklen_t length = sizeof(credentials);
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials))
        return false;
    *user = credentials.uid;
    return true;
}

bool PeerIsSameUser(int socket)
{
    uid_t user = 0;
    // When the credentials cannot be read, the && stops before the comparison, so the initial 0
    // cannot pass for a match with root.
    return GetPeerUser(socket, &user) && user == ::geteuid();
}

} // namespace platform
