// editor_peer: a stand-in for the world editor on the editor link, for tests.
//
// It listens on the link's socket, takes one game connection, sends the hello, writes one line per
// block the game sends, and sends script lines: those of its command line, in order, each after the
// waits placed before it, then (with --stdin) every line read from standard input. It ends when the
// game closes the connection or when the time-out has passed.
//
//   editor_peer [--socket PATH] [--panel ID] [--record FILE] [--timeout SECONDS] [--stdin]
//               [--await NAME | --await-output TEXT | --send LINE | LINE] ...
//
//   --socket PATH        where to listen (default: the link's usual path)
//   --panel ID           name the panel window ID in the hello
//   --record FILE        append the block lines to FILE (default: standard output)
//   --timeout SECONDS    end after this long in all (default 30)
//   --stdin              after the command line's lines, send the lines of standard input
//   --await NAME         wait for a block called NAME before going on
//   --await-output TEXT  wait for a "consoleoutput" block whose payload contains TEXT
//   --send LINE, LINE    send LINE as one script line
//
// A block line is "<name> TAB <payload size> TAB <payload>", the payload with backslash, TAB, CR, LF
// and bytes outside printable ASCII written as \\, \t, \r, \n and \xNN; a payload over 64 KiB is
// written as "#fnv1a=<8 hex digits>" of its bytes instead.
//
// Exit status 0 when a game connected, every wait was met and every line sent before the game
// closed the connection; 1 otherwise (the reason goes to standard error).
#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/LocalSocket.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{

const std::size_t ShownPayloadLimit = 64 * 1024;

enum class StepKind
{
    Send,
    AwaitBlock,
    AwaitOutput
};

struct Step
{
    StepKind kind;
    std::string text;
};

struct Options
{
    std::string socketPath;
    std::string panel;
    std::string recordPath;
    double timeoutSeconds = 30.0;
    bool readStdin = false;
    std::vector<Step> steps;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--stdin")
            options->readStdin = true;
        else if (argument == "--socket" && hasValue)
            options->socketPath = argv[++i];
        else if (argument == "--panel" && hasValue)
            options->panel = argv[++i];
        else if (argument == "--record" && hasValue)
            options->recordPath = argv[++i];
        else if (argument == "--timeout" && hasValue)
            options->timeoutSeconds = std::atof(argv[++i]);
        else if (argument == "--await" && hasValue)
            options->steps.push_back({StepKind::AwaitBlock, argv[++i]});
        else if (argument == "--await-output" && hasValue)
            options->steps.push_back({StepKind::AwaitOutput, argv[++i]});
        else if (argument == "--send" && hasValue)
            options->steps.push_back({StepKind::Send, argv[++i]});
        else if (argument.compare(0, 2, "--") == 0)
            return false;
        else
            options->steps.push_back({StepKind::Send, argument});
    }
    if (options->socketPath.empty())
        options->socketPath = platform::EditorSocketPath();
    return !options->socketPath.empty() && options->timeoutSeconds > 0.0;
}

std::string Escape(const std::string& payload)
{
    if (payload.size() > ShownPayloadLimit)
    {
        std::uint32_t hash = 2166136261u;
        for (unsigned char c : payload)
            hash = (hash ^ c) * 16777619u;
        char text[32];
        std::snprintf(text, sizeof(text), "#fnv1a=%08x", hash);
        return text;
    }
    std::string text;
    for (unsigned char c : payload)
    {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c < 0x20 || c >= 0x7F)
        {
            char code[8];
            std::snprintf(code, sizeof(code), "\\x%02X", c);
            text += code;
        }
        else
            text += static_cast<char>(c);
    }
    return text;
}

class Peer
{
public:
    explicit Peer(const Options& options_) : options(options_) {}

    int Run();

private:
    bool Listen();
    bool Accept();
    void QueueLine(const std::string& line);
    bool ReadGame();
    bool WriteGame();
    void ReadStdin();
    void Record(const std::string& name, const std::string& payload);
    void Advance();
    int MillisecondsLeft() const;

    const Options& options;
    std::chrono::steady_clock::time_point deadline;
    FILE* record = stdout;
    int listener = -1;
    int game = -1;
    std::string incoming;
    std::string outgoing;
    std::string stdinBuffer;
    bool stdinOpen = false;
    std::size_t step = 0;
};

int Peer::Run()
{
    deadline = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<long long>(options.timeoutSeconds * 1000.0));
    if (!options.recordPath.empty())
    {
        record = std::fopen(options.recordPath.c_str(), "ab");
        if (record == nullptr)
        {
            std::fprintf(stderr, "editor_peer: cannot write %s\n", options.recordPath.c_str());
            return 1;
        }
    }
    if (!Listen())
        return 1;

    bool gameClosed = false;
    while (!gameClosed && MillisecondsLeft() > 0)
    {
        pollfd waits[2];
        int count = 0;
        const bool connected = game >= 0;
        waits[count++] = {connected ? game : listener,
                          static_cast<short>(POLLIN | (connected && !outgoing.empty() ? POLLOUT : 0)), 0};
        const bool watchStdin = connected && stdinOpen && step == options.steps.size();
        if (watchStdin)
            waits[count++] = {STDIN_FILENO, POLLIN, 0};
        if (::poll(waits, count, MillisecondsLeft()) <= 0)
            continue;
        if (!connected)
        {
            Accept();
            continue;
        }
        if ((waits[0].revents & POLLOUT) != 0 && !WriteGame())
            gameClosed = true;
        if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadGame())
            gameClosed = true;
        if (watchStdin && (waits[1].revents & (POLLIN | POLLHUP)) != 0)
            ReadStdin();
    }

    ::close(listener);
    ::unlink(options.socketPath.c_str());
    if (record != stdout)
        std::fclose(record);
    if (!gameClosed)
    {
        std::fprintf(stderr, "editor_peer: %s\n", game < 0 ? "no game connected in time" : "time-out");
        return 1;
    }
    if (step < options.steps.size())
    {
        std::fprintf(stderr, "editor_peer: the game left before step %zu was done\n", step + 1);
        return 1;
    }
    return 0;
}

bool Peer::Listen()
{
    listener = platform::ListenLocalSocket(options.socketPath.c_str(), platform::SocketName::Path);
    if (listener < 0)
    {
        std::fprintf(stderr, "editor_peer: cannot listen on %s: %s\n", options.socketPath.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

bool Peer::Accept()
{
    const int socket = platform::AcceptLocalSocket(listener);
    if (socket < 0)
        return false;
    if (!platform::PeerIsSameUser(socket))
    {
        std::fprintf(stderr, "editor_peer: refused a connection of another user\n");
        ::close(socket);
        return false;
    }
    game = socket;
    stdinOpen = options.readStdin;
    std::string hello = platform::kEditorHello;
    if (!options.panel.empty())
        hello += " panel=" + options.panel;
    QueueLine(hello);
    Advance();
    return true;
}

void Peer::QueueLine(const std::string& line)
{
    unsigned char header[platform::kEditorFrameHeaderBytes];
    platform::PutFrameLength(static_cast<std::uint32_t>(line.size()), header);
    outgoing.append(reinterpret_cast<const char*>(header), sizeof(header));
    outgoing += line;
}

bool Peer::WriteGame()
{
    const ssize_t sent = ::send(game, outgoing.data(), outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    outgoing.erase(0, static_cast<std::size_t>(sent));
    return true;
}

bool Peer::ReadGame()
{
    char chunk[64 * 1024];
    const ssize_t got = ::recv(game, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (got == 0)
        return false;
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    incoming.append(chunk, static_cast<std::size_t>(got));
    while (incoming.size() >= static_cast<std::size_t>(platform::kEditorFrameHeaderBytes))
    {
        const std::uint32_t length =
            platform::GetFrameLength(reinterpret_cast<const unsigned char*>(incoming.data()));
        if (length < static_cast<std::uint32_t>(platform::kEditorNameFieldBytes) ||
            length > static_cast<std::uint32_t>(platform::kEditorMaxBlockBytes))
        {
            std::fprintf(stderr, "editor_peer: the game sent a frame of %u bytes\n", length);
            return false;
        }
        if (incoming.size() < platform::kEditorFrameHeaderBytes + length)
            break;
        const char* field = incoming.data() + platform::kEditorFrameHeaderBytes;
        const std::string name(field, strnlen(field, platform::kEditorNameFieldBytes));
        const std::string payload(field + platform::kEditorNameFieldBytes, length - platform::kEditorNameFieldBytes);
        incoming.erase(0, platform::kEditorFrameHeaderBytes + length);
        Record(name, payload);
        if (step < options.steps.size())
        {
            const Step& current = options.steps[step];
            if ((current.kind == StepKind::AwaitBlock && name == current.text) ||
                (current.kind == StepKind::AwaitOutput && name == "consoleoutput" &&
                 payload.find(current.text) != std::string::npos))
            {
                ++step;
                Advance();
            }
        }
    }
    return true;
}

void Peer::ReadStdin()
{
    char chunk[4096];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof(chunk));
    if (got <= 0)
    {
        stdinOpen = false;
        return;
    }
    stdinBuffer.append(chunk, static_cast<std::size_t>(got));
    std::size_t end;
    while ((end = stdinBuffer.find('\n')) != std::string::npos)
    {
        std::string line = stdinBuffer.substr(0, end);
        stdinBuffer.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        QueueLine(line);
    }
}

void Peer::Record(const std::string& name, const std::string& payload)
{
    std::fprintf(record, "%s\t%zu\t%s\n", name.c_str(), payload.size(), Escape(payload).c_str());
    std::fflush(record);
}

// Sends the lines that follow the current position, up to the next wait.
void Peer::Advance()
{
    while (step < options.steps.size() && options.steps[step].kind == StepKind::Send)
        QueueLine(options.steps[step++].text);
}

int Peer::MillisecondsLeft() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options))
    {
        std::fprintf(stderr,
                     "usage: editor_peer [--socket PATH] [--panel ID] [--record FILE] [--timeout SECONDS] "
                     "[--stdin] [--await NAME | --await-output TEXT | --send LINE | LINE] ...\n");
        return 1;
    }
    Peer peer(options);
    return peer.Run();
}
