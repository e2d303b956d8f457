// Local stream sockets, as the editor link and the single-instance guard use them. Every socket made
// here is non-blocking and closed on exec. A name lies either in the file system (a path) or in the
// abstract namespace, where the kernel frees it when the process that holds it ends.
#pragma once

#include <sys/types.h>

namespace platform
{

enum class SocketName
{
    Path,
    Abstract
};

// Connects to a listening socket. Returns the connected socket, or -1 with errno telling why
// (ENOENT or ECONNREFUSED when nobody listens there, ENAMETOOLONG for a name that does not fit).
int ConnectLocalSocket(const char* name, SocketName kind);

// Binds `name` and listens on it. A socket file left behind by a process that has ended is
// replaced; a name where a process still listens is refused with errno EADDRINUSE. A socket file
// gets mode 0600. Returns the listening socket or -1.
int ListenLocalSocket(const char* name, SocketName kind);

// Takes one waiting connection off a listening socket; -1 when none waits.
int AcceptLocalSocket(int listener);

// The user the process at the other end of a connected socket ran as when it connected or listened.
bool GetPeerUser(int socket, uid_t* user);

// True when the other end runs as this process's effective user.
bool PeerIsSameUser(int socket);

} // namespace platform
