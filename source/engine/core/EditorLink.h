// The engine's end of the link to the external world editor. The game can run inside the editor,
// which then drives it with script lines and receives named blocks back: every console line as
// "consoleoutput", "start" once the start-up is over, and the editor module's and the resource
// manager's blocks ("treedata", "entitytypelist", "entityproperties", "materiallist" and
// "image <width> <height>").
//
// The application makes the link at the very start of its start-up (before the console, so that the
// first log line reaches the editor) and deletes it at the end of its shut-down; nothing is sent
// outside that time. Every block goes out whole, from either thread, without mixing with another
// block and in the order the senders reached the link; view images of several megabytes as well, up
// to MaxBlockBytes. Without an editor a block is dropped without a word, and the editor may come
// and go while the game runs: a send without an editor tries to reach it again, and so does the
// message pump's poll of the link while the game is idle, each at most once a second.
//
// The editor is present while a connection to it is up: its socket answered, the process listening
// there runs as this user, and it said hello. The game runs inside the editor once the editor was
// present when the game's screen opened, and from then on for good; only then are the editor's lines
// run (by the window procedure, on the main thread, between frames). The link itself only queues
// them, so no line ever runs inside a send.
//
// The link never logs while it sends, since every console line is sent through it: what went wrong
// is kept and logged by the main thread in ReportProblems.
#pragma once

#include "base/String.h"
#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/EditorSocket.h"

#include <cstdint>

class cEditorLink
{
public:
    // The largest block that is sent: the 64-byte name field and the payload together.
    static constexpr int MaxBlockBytes = platform::kEditorMaxBlockBytes;

    // The editor listens at socketPath (empty: the game never finds an editor). Connects nothing yet.
    explicit cEditorLink(const char* socketPath);
    cEditorLink(const cEditorLink&) = delete;
    cEditorLink& operator=(const cEditorLink&) = delete;

    // Whether an editor is present, trying to reach it now when no connection is up.
    bool IsPresent();
    // Sends one block: the name (at most 63 characters are kept) and size bytes of data (null when
    // size is 0). Any thread.
    void Send(const cString& name, const char* data, int size);

    // Called where the game's screen opens: when the editor is present now, the game runs inside it
    // from now on. True when the game runs inside the editor.
    bool EnterEditor();
    bool IsInsideEditor() const { return insideEditor; }
    // The panel window the editor named in its hello for the game's frames; 0 when none.
    std::uint64_t GetPanelWindow() const { return socket.GetPanelWindow(); }

    // The connection whose lines the message pump hands to the window procedure.
    platform::EditorSocket* GetSocket() { return &socket; }

    // Logs what went wrong on the link since the last call (level 2), each problem once until the
    // link has been up again. Main thread, outside any send.
    void ReportProblems();

private:
    cString path;
    platform::EditorSocket socket;
    bool insideEditor = false;
    platform::EditorLinkFault lastReported = platform::EditorLinkFault::None;
};
