// fake_game: a program that the editor starts in place of the game, for the editor's tests. It
// connects to the editor's socket (ZARN_EDITOR_SOCKET) and sends what no game would: a console line,
// then garbage bytes; once the editor has closed that connection, it connects again and sends a
// frame of a length no block can have; when that one is closed too, it ends with status 0.
#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/LocalSocket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

bool SendAll(int socket, const std::string& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size())
    {
        pollfd wait = {socket, POLLOUT, 0};
        ::poll(&wait, 1, 1000);
        const ssize_t sent = ::send(socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno != EAGAIN)
            return false;
        if (sent > 0)
            at += static_cast<std::size_t>(sent);
    }
    return true;
}

std::string Length(std::uint32_t length)
{
    unsigned char header[platform::kEditorFrameHeaderBytes];
    platform::PutFrameLength(length, header);
    return std::string(reinterpret_cast<const char*>(header), sizeof(header));
}

std::string ConsoleLine(const std::string& text)
{
    std::string field = "consoleoutput";
    field.resize(platform::kEditorNameFieldBytes, '\0');
    return Length(static_cast<std::uint32_t>(field.size() + text.size())) + field + text;
}

// Connects, sends the bytes and waits (at most 30 s) until the editor closes the connection.
bool SendAndAwaitClose(const char* path, const std::string& bytes)
{
    int socket = -1;
    for (int tries = 0; tries < 300 && socket < 0; ++tries)
    {
        socket = platform::ConnectLocalSocket(path, platform::SocketName::Path);
        if (socket < 0)
            ::usleep(100 * 1000);
    }
    if (socket < 0 || !SendAll(socket, bytes))
        return false;
    char chunk[4096];
    for (int waited = 0; waited < 300; ++waited)
    {
        pollfd wait = {socket, POLLIN, 0};
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(socket, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got == 0)
        {
            ::close(socket);
            return true;
        }
    }
    ::close(socket);
    return false;
}

} // namespace

int main()
{
    const char* path = std::getenv("ZARN_EDITOR_SOCKET");
    if (path == nullptr)
        return 2;
    std::string garbage = ConsoleLine("Fake game: garbage follows.");
    for (int i = 0; i < 256; ++i)
        garbage += static_cast<char>(0xFF - i);
    if (!SendAndAwaitClose(path, garbage))
        return 1;
    if (!SendAndAwaitClose(path, ConsoleLine("Fake game: a damaged frame follows.") + Length(7) + "damaged"))
        return 1;
    return 0;
}
