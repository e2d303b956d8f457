// The editor link's socket: blocks and lines cross whole and in order, a misbehaving or foreign
// editor ends or refuses the link, and the editor test peer drives the link through the pump.
#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/EditorSocket.h"
#include "platform/editorlink/LocalSocket.h"
#include "platform/os/Thread.h"
#include "platform/window/MessagePump.h"
#include "support/ChildProcess.h"
#include "support/EditorOfAnotherUser.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using platform::EditorLinkFault;
using platform::EditorSendResult;
using platform::EditorSocket;

// Gives the length prefix alone, so a test can announce a frame and never send its body.
std::string Header(std::uint32_t length)
{
    unsigned char bytes[platform::kEditorFrameHeaderBytes];
    platform::PutFrameLength(length, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// The length counts the bytes after the header and not the header itself: "echo hi" goes out as a
// header holding 7, then 7 bytes. An empty string gives a bare header, which the link must read as
// an empty line.
std::string Frame(const std::string& bytes)
{
    return Header(static_cast<std::uint32_t>(bytes.size())) + bytes;
}

// One block as the editor received it. The name ends at the first NUL in its fixed-width field;
// the payload is whatever follows that field and may hold NUL bytes.
struct Block
{
    std::string name;
    std::string payload;
};

// An editor inside the test: listens, and once the game is connected sends `script`, then records
// every block until the game closes its end (or, with closeAfterScript, hangs up at once).
class FakeEditor
{
public:
    // Listening starts here and not on the thread, so the socket already exists when the test
    // calls Connect. A failure leaves a negative descriptor, which IsListening reports and Run's
    // poll simply waits out.
    explicit FakeEditor(const std::string& path_) : path(path_)
    {
        listener = platform::ListenLocalSocket(path.c_str(), platform::SocketName::Path);
    }

    // The thread is joined before the listener is closed because Run still uses it, and because
    // destroying a joinable std::thread would end the process when an ASSERT leaves a test early.
    // Removing the socket file frees the path for the next editor, since some tests start several
    // on the same one.
    ~FakeEditor()
    {
        if (thread.joinable())
            thread.join();
        if (listener >= 0)
            ::close(listener);
        ::unlink(path.c_str());
    }

    bool IsListening() const { return listener >= 0; }

    // The script is copied into the thread, so a temporary may be passed. Call this once per
    // editor: assigning over a thread that is still joinable ends the process.
    void Start(const std::string& script, bool closeAfterScript = false)
    {
        thread = std::thread([this, script, closeAfterScript] { Run(script, closeAfterScript); });
    }

    // Returns once Run has ended, so disconnect the link first; otherwise Record sits out its ten
    // seconds of silence. The join is also what lets the blocks be read without a lock.
    std::vector<Block> Finish()
    {
        thread.join();
        return blocks;
    }

private:
    void Run(const std::string& script, bool closeAfterScript)
    {
        // The wait is bounded so that a game that never connects cannot hang the join in Finish or
        // the destructor.
        pollfd waiting = {listener, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0)
            return;
        const int game = platform::AcceptLocalSocket(listener);
        if (game < 0)
            return;
        std::size_t sent = 0;
        while (sent < script.size())
        {
            pollfd writable = {game, POLLOUT, 0};
            ::poll(&writable, 1, 1000);
            // MSG_NOSIGNAL turns a write to a link the game has already closed into an error
            // return; without it SIGPIPE would kill the whole test program.
            const ssize_t n = ::send(game, script.data() + sent, script.size() - sent, MSG_NOSIGNAL);
            if (n <= 0 && errno != EAGAIN)
                break;
            // A partial send moves on by what was taken. A full buffer (EAGAIN) adds nothing, so
            // the same bytes are tried again after the next poll.
            sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        // With closeAfterScript the socket closes straight after the last byte of the script,
        // which is how tests make an editor vanish.
        if (!closeAfterScript)
            Record(game);
        ::close(game);
    }

    // Gathers the byte stream and cuts blocks from it as they become complete. It ends when the
    // game closes its end, on an error, or after ten seconds without data; an unfinished block
    // left at that point is dropped.
    void Record(int game)
    {
        std::string incoming;
        char chunk[64 * 1024];
        for (;;)
        {
            pollfd readable = {game, POLLIN, 0};
            if (::poll(&readable, 1, 10000) <= 0)
                return;
            const ssize_t got = ::recv(game, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return;
            incoming.append(chunk, static_cast<std::size_t>(got));
            // One recv may bring several blocks or stop in the middle of one, so complete blocks
            // are taken out and the remainder waits for the next chunk.
            while (incoming.size() >= 4)
            {
                const std::uint32_t length =
                    platform::GetFrameLength(reinterpret_cast<const unsigned char*>(incoming.data()));
                // The length covers the name field and the payload. For a payload of "hello" it is
                // kEditorNameFieldBytes + 5, and the block takes up 4 more bytes for the header.
                if (incoming.size() < 4 + length)
                    break;
                const char* field = incoming.data() + 4;
                // strnlen keeps the name inside its field even when no NUL ends it; the payload
                // starts at the field's fixed width, however short the name is.
                blocks.push_back({std::string(field, strnlen(field, platform::kEditorNameFieldBytes)),
                                  std::string(field + platform::kEditorNameFieldBytes,
                                              length - platform::kEditorNameFieldBytes)});
                incoming.erase(0, 4 + length);
            }
        }
    }

    const std::string path;
    int listener = -1;
    std::thread thread;
    std::vector<Block> blocks;
};

// Polls for about two seconds at most (200 rounds of 10 ms) and then returns what it has, so a
// missing line shows up as a differing list and not as a hang. It may return more than count,
// because each round drains the link.
std::vector<std::string> TakeLines(EditorSocket& link, std::size_t count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 200 && lines.size() < count; ++i)
    {
        link.Poll();
        // An empty line is a non-null pointer to "", so it is counted; only null ends the round.
        // Each line is copied into a string before the next is taken.
        while (const char* line = link.TakeLine())
            lines.push_back(line);
        if (lines.size() < count)
            platform::Sleep(10);
    }
    return lines;
}

// Gives each test its own temporary folder and a socket path in it. Nothing listens there until
// the test starts an editor.
class EditorSocketTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Make("zarn-editor-test-"));
        folder = temp.Path();
        path = folder + "/editor.sock";
    }

    std::string recordPath() const { return folder + "/blocks.txt"; }

    cTempFolder temp;
    std::string folder;
    std::string path;
};

} // namespace

TEST_F(EditorSocketTest, BlocksAndLinesCrossWhole)
{
    FakeEditor editor(path);
    ASSERT_TRUE(editor.IsListening());
    // The explicit 12 keeps the NUL inside the third line (5 + 1 + 6 bytes). Read as a C string it
    // comes out as "first", and the empty line after it proves that the whole frame was consumed.
    editor.Start(Frame("ZarnEditor panel=4242") + Frame("echo hi") + Frame(std::string("first\0second", 12)) +
                 Frame(""));
    EditorSocket link(path.c_str());
    ASSERT_TRUE(link.Connect());
    EXPECT_EQ(4242u, link.GetPanelWindow());

    // A view image far larger than any socket buffer arrives whole.
    std::string image(800 * 600 * 4, '\0');
    // The i / 4096 term shifts the pattern by one every 4096 bytes: byte 0 is 0, while byte 4096
    // is 28672 + 1, or 1 after the cast. Without it the pattern would repeat every 256 bytes and a
    // lost or swapped part could go unnoticed.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + i / 4096);
    EXPECT_EQ(EditorSendResult::Sent, link.Send("consoleoutput", "hello", 5));
    EXPECT_EQ(EditorSendResult::Sent, link.Send("image 800 600", image.data(), static_cast<int>(image.size())));
    // A name longer than the limit is cut and the block still sent; the third recorded block below
    // shows the cut name.
    EXPECT_EQ(EditorSendResult::Sent, link.Send(std::string(70, 'n').c_str(), nullptr, 0));
    // Refused on its size alone, before a byte of the payload is read.
    EXPECT_EQ(EditorSendResult::Refused,
              link.Send("image 99999 99999", image.data(),
                        platform::kEditorMaxBlockBytes - platform::kEditorNameFieldBytes + 1));
    // A refused block is reported as a fault but does not end the link. Taking the fault also
    // clears it, which the None at the end of the test relies on.
    EXPECT_EQ(EditorLinkFault::Oversized, link.TakeFault());
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(EditorSendResult::Sent, link.Send("start", nullptr, 0));

    EXPECT_EQ((std::vector<std::string>{"echo hi", "first", ""}), TakeLines(link, 3));
    link.Disconnect();

    const std::vector<Block> blocks = editor.Finish();
    // Five sends, four blocks: the refused one must leave no bytes in the stream, or "start" would
    // not be read correctly after it.
    ASSERT_EQ(4u, blocks.size());
    EXPECT_EQ("consoleoutput", blocks[0].name);
    EXPECT_EQ("hello", blocks[0].payload);
    EXPECT_EQ("image 800 600", blocks[1].name);
    // Compared with == inside EXPECT_TRUE so that a failure does not print nearly two megabytes of
    // image.
    EXPECT_TRUE(blocks[1].payload == image);
    EXPECT_EQ(std::string(platform::kEditorMaxNameLength, 'n'), blocks[2].name);
    EXPECT_EQ("start", blocks[3].name);
    EXPECT_EQ("", blocks[3].payload);
    // The game's own Disconnect is not recorded as a fault.
    EXPECT_EQ(EditorLinkFault::None, link.TakeFault());
}

TEST_F(EditorSocketTest, TwoThreadsSendingKeepEachOrder)
{
    FakeEditor editor(path);
    editor.Start(Frame("ZarnEditor"));
    EditorSocket link(path.c_str());
    ASSERT_TRUE(link.Connect());

    const int perThread = 300;
    // Each payload names its index and is filled with the thread's letter: thread 1 sends
    // "7:bbbbbbb" for i = 7, and thread 0 sends "10:" and 300000 times 'a' for i = 10. Bytes of
    // two blocks mixed together would therefore show in the fill or its length.
    auto sendAll = [&link](int thread) {
        const std::string name = "t" + std::to_string(thread);
        for (int i = 0; i < perThread; ++i)
        {
            // Every tenth block is larger than the socket's buffer, so sends go out in several parts.
            const std::string payload =
                std::to_string(i) + ":" + std::string(i % 10 == 0 ? 300000 : i, static_cast<char>('a' + thread));
            EXPECT_EQ(EditorSendResult::Sent, link.Send(name.c_str(), payload.data(), static_cast<int>(payload.size())));
        }
    };
    std::thread first(sendAll, 0);
    std::thread second(sendAll, 1);
    // The main thread keeps polling meanwhile, as the message pump does.
    for (int i = 0; i < 50; ++i)
    {
        link.Poll();
        platform::Sleep(1);
    }
    // Both senders must finish before Disconnect, or their remaining sends would find no link.
    first.join();
    second.join();
    link.Disconnect();

    const std::vector<Block> blocks = editor.Finish();
    ASSERT_EQ(2u * perThread, blocks.size());
    // The index expected next from each thread. Blocks of the two threads may interleave in any
    // way; what must hold is that each thread's own blocks arrive as 0, 1, 2 and so on.
    int next[2] = {0, 0};
    for (const Block& block : blocks)
    {
        ASSERT_TRUE(block.name == "t0" || block.name == "t1") << block.name;
        const int thread = block.name[1] - '0';
        const std::size_t colon = block.payload.find(':');
        ASSERT_NE(std::string::npos, colon);
        const int index = std::atoi(block.payload.substr(0, colon).c_str());
        EXPECT_EQ(next[thread]++, index);
        const std::string rest = block.payload.substr(colon + 1);
        EXPECT_EQ(std::string(index % 10 == 0 ? 300000 : index, static_cast<char>('a' + thread)), rest);
    }
}

TEST_F(EditorSocketTest, MisbehavingEditorEndsTheLink)
{
    struct Case
    {
        const char* what;
        std::string script;
        bool hangUp;
        EditorLinkFault fault;
    };
    // Each script breaks one rule after a valid hello, except the first, which has none. The two
    // length cases send a header and no body, so the link has to end on the announced length
    // alone. Four 0xFF bytes announce 4294967295, and with no zero among them they append intact
    // as a C string.
    const Case cases[] = {
        {"first frame not a hello", Frame("Hello"), false, EditorLinkFault::BadHello},
        {"frame length beyond any line", Frame("ZarnEditor") + "\xFF\xFF\xFF\xFF", false, EditorLinkFault::Malformed},
        {"one byte over the line limit", Frame("ZarnEditor") + Header(platform::kEditorMaxLineBytes + 1), false,
         EditorLinkFault::Malformed},
        {"editor gone", Frame("ZarnEditor"), true, EditorLinkFault::Vanished},
    };
    for (const Case& c : cases)
    {
        FakeEditor editor(path);
        editor.Start(c.script, c.hangUp);
        EditorSocket link(path.c_str());
        // The result is not asserted: the fault may come up while connecting or in a later poll,
        // and the checks after the loop hold for both.
        link.Connect();
        for (int i = 0; i < 200 && link.IsConnected(); ++i)
        {
            platform::Sleep(10);
            link.Poll();
        }
        EXPECT_FALSE(link.IsConnected()) << c.what;
        EXPECT_EQ(c.fault, link.TakeFault()) << c.what;
        EXPECT_EQ(EditorSendResult::NoEditor, link.Send("consoleoutput", "x", 1)) << c.what;
        EXPECT_EQ(nullptr, link.TakeLine()) << c.what;
        // Disconnect comes before Finish so that Record, in the cases that do not hang up, sees
        // the game's end closed.
        link.Disconnect();
        editor.Finish();
    }
}

// The game may sit idle, sending nothing, when the editor returns: polling finds it again.
TEST_F(EditorSocketTest, AnEditorThatComesBackIsFoundByPolling)
{
    // The same link object outlives the first editor. The inner scope destroys that editor, and
    // with it the socket file, before the second one listens on the same path.
    EditorSocket link(path.c_str());
    {
        FakeEditor first(path);
        first.Start(Frame("ZarnEditor"), true);
        link.Connect();
        for (int i = 0; i < 200 && link.IsConnected(); ++i)
        {
            platform::Sleep(10);
            link.Poll();
        }
        ASSERT_FALSE(link.IsConnected());
        first.Finish();
    }
    EXPECT_EQ(EditorLinkFault::Vanished, link.TakeFault());

    FakeEditor second(path);
    second.Start(Frame("ZarnEditor panel=7") + Frame("echo back"));
    // TakeLines calls Poll and not Connect, so receiving this line shows that polling alone made
    // the new connection and read its hello.
    EXPECT_EQ((std::vector<std::string>{"echo back"}), TakeLines(link, 1));
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(7u, link.GetPanelWindow());
    link.Disconnect();
    second.Finish();
}

TEST_F(EditorSocketTest, ListenerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a listener as another user needs root";
    // The listener runs as another user and must be able to create its socket in this folder.
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0777));
    const pid_t child = StartEditorOfAnotherUser(path);
    ASSERT_GT(child, 0);

    EditorSocket link(path.c_str());
    // The connection is refused because of who listens, before the game sends anything as a block:
    // the Send below finds no editor.
    EXPECT_FALSE(link.Connect());
    EXPECT_EQ(EditorLinkFault::ForeignPeer, link.TakeFault());
    EXPECT_EQ(EditorSendResult::NoEditor, link.Send("consoleoutput", "x", 1));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(EditorProtocolTest, HelloIsReadStrictly)
{
    struct Case
    {
        const char* hello;
        bool valid;
        std::uint64_t panel;
    };
    // A panel of 0 is refused when written out, because 0 is what a hello without a panel yields.
    // The long row of nines exceeds 64 bits and must be refused, not wrapped. Letter case counts,
    // and nothing may follow the name except the panel part.
    const Case cases[] = {
        {"ZarnEditor", true, 0},
        {"ZarnEditor panel=62914561", true, 62914561},
        {"ZarnEditor panel=", false, 0},
        {"ZarnEditor panel=0", false, 0},
        {"ZarnEditor panel=12x", false, 0},
        {"ZarnEditor panel=-5", false, 0},
        {"ZarnEditor panel=99999999999999999999999", false, 0},
        {"ZarnEditorX", false, 0},
        {"zarneditor", false, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at a value that no valid row expects, so the plain hello must really set it to 0.
        // After a refused hello the value is not checked.
        std::uint64_t panel = 7;
        EXPECT_EQ(c.valid, platform::ParseEditorHello(c.hello, static_cast<int>(std::strlen(c.hello)), &panel))
            << c.hello;
        if (c.valid)
        {
            EXPECT_EQ(c.panel, panel) << c.hello;
        }
    }
}

TEST(EditorProtocolTest, SocketPathFollowsTheEnvironment)
{
    const char* savedSocket = std::getenv("ZARN_EDITOR_SOCKET");
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    // The text is copied because setenv and unsetenv may invalidate what getenv returned. The old
    // pointers are afterwards compared with null and not read.
    const std::string keptSocket = savedSocket != nullptr ? savedSocket : "";
    const std::string keptRuntime = savedRuntime != nullptr ? savedRuntime : "";

    ::setenv("ZARN_EDITOR_SOCKET", "/somewhere/editor.sock", 1);
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4321", 1);
    // The order of choice is tested by taking variables away: the explicit socket path wins over
    // the runtime folder, which wins over a folder in /tmp named after the effective user.
    EXPECT_EQ("/somewhere/editor.sock", platform::EditorSocketPath());
    ::unsetenv("ZARN_EDITOR_SOCKET");
    EXPECT_EQ("/run/user/4321/zarn-editor.sock", platform::EditorSocketPath());
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string folder = "/tmp/zarn-editor-" + std::to_string(::geteuid());
    EXPECT_EQ(folder + "/editor.sock", platform::EditorSocketPath());
    struct stat status;
    // After the call above the /tmp folder must exist and be open to its owner alone, since other
    // users can reach /tmp.
    ASSERT_EQ(0, ::stat(folder.c_str(), &status));
    EXPECT_EQ(0700u, status.st_mode & 0777u);

    // A variable that was unset at the start needs no restoring, because the test has already
    // unset both.
    if (savedSocket != nullptr)
        ::setenv("ZARN_EDITOR_SOCKET", keptSocket.c_str(), 1);
    if (savedRuntime != nullptr)
        ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
}

TEST_F(EditorSocketTest, TestPeerDrivesTheLinkThroughThePump)
{
    const std::string tool = std::string(ZARN_TOOLS_DIR) + "/editor_peer";
    const std::string record = recordPath();
    // After the options comes the peer's script, in order: wait for the block "start", send "echo
    // hi", wait for the output "hi", send "quit". The sends below must follow the same order, or
    // both sides wait until a timeout.
    std::vector<std::string> arguments = {tool,          "--socket",       path,   "--record", record,
                                          "--timeout",   "10",             "--panel", "77",    "--await",
                                          "start",       "echo hi",        "--await-output", "hi", "quit"};
    const pid_t peer = SpawnProgram(arguments);
    ASSERT_GT(peer, 0);

    EditorSocket link(path.c_str());
    platform::MessagePump pump;
    pump.SetEditorSocket(&link);
    // The peer is a separate process and needs time to start listening, so connecting is tried for
    // about five seconds.
    for (int i = 0; i < 500 && !link.Connect(); ++i)
        platform::Sleep(10);
    ASSERT_TRUE(link.IsConnected());
    EXPECT_EQ(77u, link.GetPanelWindow());

    // Takes messages from the pump until an editor line comes and discards other kinds. After
    // about five seconds it returns "(none)", which makes the failed comparison readable.
    auto nextLine = [&pump]() -> std::string {
        platform::Message message;
        for (int i = 0; i < 500; ++i)
        {
            while (pump.Peek(&message))
            {
                if (message.kind == platform::MessageKind::EditorLine)
                    return message.line;
            }
            platform::Sleep(10);
        }
        return "(none)";
    };
    EXPECT_EQ(EditorSendResult::Sent, link.Send("treedata", "a\r\nb\\", 5));
    EXPECT_EQ(EditorSendResult::Sent, link.Send("start", nullptr, 0));
    EXPECT_EQ("echo hi", nextLine());
    EXPECT_EQ(EditorSendResult::Sent, link.Send("consoleoutput", "hi", 2));
    EXPECT_EQ("quit", nextLine());
    link.Disconnect();

    // The peer must have exited before its record is read, so that the record is complete.
    EXPECT_EQ(0, WaitForExit(peer));
    // Each block is one line: name, raw size and escaped payload, separated by tabs. The five
    // bytes a, CR, LF, b and backslash are recorded with size 5 but as eight characters, so a line
    // break in a payload cannot split the record.
    EXPECT_EQ("treedata\t5\ta\\r\\nb\\\\\nstart\t0\t\nconsoleoutput\t2\thi\n", ReadFile(record));
}
