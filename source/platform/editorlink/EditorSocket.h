// The game's end of the editor link: a connection to the world editor's socket (EditorProtocol.h).
//
// The editor counts as present while the connection is up, its peer runs as this user and it has
// said hello. Blocks may be sent from any thread: each goes out whole under one lock, so blocks of
// two threads never interleave and keep the order in which they took the lock. Lines from the
// editor are only queued, by Poll and while a send waits for the socket; the main thread takes them
// with TakeLine, so no line ever runs inside a send. Reads never wait: a silent editor cannot hold
// the game up, and one that has gone away is noticed by the next Poll or send; one that comes back
// is found again by a later Poll or send.
//
// The link never logs (the console sends through it). What went wrong is kept as a fault for the
// main thread to report.
#pragma once

#include "platform/editorlink/EditorFrameReader.h"
#include "platform/os/Lock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform
{

enum class EditorSendResult
{
    Sent,     // the whole block has been handed to the socket
    NoEditor, // no editor present: the block is dropped
    Refused,  // the block is larger than kEditorMaxBlockBytes (or its size is negative): not sent,
              // the link stays up
    Lost      // the link broke during the send; it is closed (see TakeFault)
};

enum class EditorLinkFault
{
    None,
    ForeignPeer, // the socket's listener runs as another user: refused, not connected
    BadHello,    // the editor's first frame was not a hello: link closed
    Malformed,   // the editor sent a frame length above kEditorMaxLineBytes: link closed
    Stalled,     // the editor took no bytes for kSendStallMs during a send: link closed
    Vanished,    // the editor closed its end or the connection failed: link closed
    Oversized    // a block over kEditorMaxBlockBytes was refused (the link stays up)
};

class EditorSocket
{
public:
    // How long a new connection waits for the editor's hello before it is left pending (the hello
    // may still arrive at a later Poll).
    static const int kHelloWaitMs = 500;
    // How long a send waits for the editor to take more bytes before the link is given up.
    static const int kSendStallMs = 3000;
    // Sends made without an editor try to connect at most this often.
    static const int kRetryMs = 1000;

    // `socketPath`: where the editor listens, usually EditorSocketPath(); empty: never connects.
    explicit EditorSocket(const char* socketPath);
    ~EditorSocket();
    EditorSocket(const EditorSocket&) = delete;
    EditorSocket& operator=(const EditorSocket&) = delete;

    // Tries to connect now unless a connection exists (or still waits for its hello). True when an
    // editor of this user is connected and has said hello.
    bool Connect();
    // True while the link is up and the hello has been received. Tries nothing.
    bool IsConnected() const;
    // The panel window the editor named in its hello; 0 when it named none or no editor is there.
    std::uint64_t GetPanelWindow() const;

    // Sends one block: `name` (cut to kEditorMaxNameLength characters) and `size` bytes of
    // `payload` (which may be null when size is 0). Without an editor it first tries to connect,
    // at most once per kRetryMs. Any thread.
    EditorSendResult Send(const char* name, const void* payload, int size);

    // Reads whatever the editor has sent, without waiting, and queues its lines. Without a link, once
    // a connection has been tried, it looks for the editor again at most once per kRetryMs (without
    // waiting for its hello), so an editor that comes back is found while the game is idle. Main
    // thread.
    void Poll();
    // The oldest queued line, cut at its first zero byte, or null when none is queued. The text
    // stays valid until the next TakeLine. Main thread.
    const char* TakeLine();

    // The last fault since the previous call (None when nothing went wrong), and clears it.
    EditorLinkFault TakeFault();

    // Closes the connection; queued lines stay.
    void Disconnect();

private:
    // Connects without waiting; then waits up to kHelloWaitMs for the hello when asked to.
    bool ConnectLocked(bool waitForHello = true);
    void CloseLocked(EditorLinkFault fault);
    bool IsUpLocked() const { return socket >= 0 && frames.HelloReceived(); }
    // Reads what is there and takes whole frames out of it. False when the link has been closed.
    bool ReadAvailableLocked();
    bool WriteAllLocked(const unsigned char* header, int headerSize, const char* payload, int payloadSize);

    const std::string path;
    mutable Lock lock;
    int socket = -1;
    bool connectTried = false;
    std::uint32_t lastConnectTick = 0;
    EditorFrameReader frames;
    std::deque<std::string> lines;
    std::string takenLine; // main thread only
    std::atomic<EditorLinkFault> fault{EditorLinkFault::None};
};

} // namespace platform
