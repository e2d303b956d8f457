// An external editor inside the test: it listens where the game looks for its editor, says hello when
// the game connects, and records every block the game sends (the name and the payload bytes) until
// the game hangs up. With it listening before the start-up, the game runs inside the editor.
#pragma once

#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/LocalSocket.h"
#include "platform/os/Thread.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct cEditorBlock
{
    std::string name;
    std::string payload;
};

class cEditorRecorder
{
public:
    // Listens at the socket path at once; the recording thread waits for the game.
    explicit cEditorRecorder(const std::string& socketPath) : path(socketPath)
    {
        listener = platform::ListenLocalSocket(path.c_str(), platform::SocketName::Path);
        if (listener >= 0)
            thread = std::thread([this] { Run(); });
    }
    ~cEditorRecorder()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
        if (listener >= 0)
            ::close(listener);
        ::unlink(path.c_str());
    }
    cEditorRecorder(const cEditorRecorder&) = delete;
    cEditorRecorder& operator=(const cEditorRecorder&) = delete;

    bool IsListening() const { return listener >= 0; }

    // Every block received so far, in the order sent.
    std::vector<cEditorBlock> Blocks() const
    {
        std::lock_guard<std::mutex> hold(mutex);
        return blocks;
    }
    // The blocks of that name received so far.
    std::vector<cEditorBlock> BlocksNamed(const std::string& name) const
    {
        std::vector<cEditorBlock> found;
        for (const cEditorBlock& block : Blocks())
        {
            if (block.name == name)
                found.push_back(block);
        }
        return found;
    }
    // Waits (at most timeoutMs) until at least count blocks of that name have arrived.
    bool WaitFor(const std::string& name, std::size_t count = 1, int timeoutMs = 5000) const
    {
        for (int waited = 0; waited < timeoutMs; waited += 5)
        {
            if (BlocksNamed(name).size() >= count)
                return true;
            platform::Sleep(5);
        }
        return BlocksNamed(name).size() >= count;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(mutex);
        blocks.clear();
    }

private:
    void Run()
    {
        int game = -1;
        while (!stopping && game < 0)
        {
            pollfd waiting = {listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) > 0)
                game = platform::AcceptLocalSocket(listener);
        }
        if (game < 0)
            return;
        SendFrame(game, platform::kEditorHello);
        Record(game);
        ::close(game);
    }

    static void SendFrame(int socket, const std::string& text)
    {
        unsigned char header[platform::kEditorFrameHeaderBytes];
        platform::PutFrameLength(static_cast<std::uint32_t>(text.size()), header);
        const std::string frame = std::string(reinterpret_cast<const char*>(header), sizeof(header)) + text;
        std::size_t sent = 0;
        while (sent < frame.size())
        {
            const ssize_t n = ::send(socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
            {
                pollfd writable = {socket, POLLOUT, 0};
                if (errno != EAGAIN || ::poll(&writable, 1, 1000) <= 0)
                    return;
                continue;
            }
            sent += static_cast<std::size_t>(n);
        }
    }

    // Reads frames until the game hangs up, or, once stopping, until nothing more arrives.
    void Record(int game)
    {
        std::string incoming;
        char chunk[64 * 1024];
        for (;;)
        {
            pollfd readable = {game, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0)
            {
                if (stopping)
                    return;
                continue;
            }
            const ssize_t got = ::recv(game, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return;
            incoming.append(chunk, static_cast<std::size_t>(got));
            TakeFrames(&incoming);
        }
    }

    void TakeFrames(std::string* incoming)
    {
        while (incoming->size() >= platform::kEditorFrameHeaderBytes)
        {
            const std::uint32_t length =
                platform::GetFrameLength(reinterpret_cast<const unsigned char*>(incoming->data()));
            if (incoming->size() < platform::kEditorFrameHeaderBytes + length)
                return;
            const char* field = incoming->data() + platform::kEditorFrameHeaderBytes;
            const std::size_t nameField = platform::kEditorNameFieldBytes;
            cEditorBlock block;
            block.name.assign(field, strnlen(field, nameField));
            if (length > nameField)
                block.payload.assign(field + nameField, length - nameField);
            {
                std::lock_guard<std::mutex> hold(mutex);
                blocks.push_back(block);
            }
            incoming->erase(0, platform::kEditorFrameHeaderBytes + length);
        }
    }

    const std::string path;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<cEditorBlock> blocks;
};
