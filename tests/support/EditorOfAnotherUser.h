// An editor run by another user: a child process that drops to the user and group 65534 and
// listens on the editor socket, greeting whoever connects with the editor's hello, so that only the
// check of the peer's user keeps the game away. Only root can start it; the test ends it with
// SIGKILL. The child also ends by itself after 20 seconds.
#pragma once

#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/LocalSocket.h"
#include "platform/os/Thread.h"

#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Starts the editor on `socketPath` and waits (at most 2 seconds) for its socket; the child, or -1
// when it could not be started.
inline pid_t StartEditorOfAnotherUser(const std::string& socketPath)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        ::alarm(20);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int listener = platform::ListenLocalSocket(socketPath.c_str(), platform::SocketName::Path);
        if (listener < 0)
            ::_exit(3);
        const char helloText[] = "ZarnEditor";
        const std::size_t helloLength = sizeof(helloText) - 1;
        unsigned char hello[platform::kEditorFrameHeaderBytes + sizeof(helloText)];
        platform::PutFrameLength(static_cast<std::uint32_t>(helloLength), hello);
        std::memcpy(hello + platform::kEditorFrameHeaderBytes, helloText, helloLength);
        for (;;)
        {
            pollfd waiting = {listener, POLLIN, 0};
            ::poll(&waiting, 1, 1000);
            const int game = platform::AcceptLocalSocket(listener);
            if (game >= 0)
                ::send(game, hello, platform::kEditorFrameHeaderBytes + helloLength, MSG_NOSIGNAL);
        }
    }
    struct stat status;
    for (int i = 0; i < 200 && ::stat(socketPath.c_str(), &status) != 0; ++i)
        platform::Sleep(10);
    return child;
}
