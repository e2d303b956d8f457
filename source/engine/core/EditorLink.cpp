#include "engine/core/EditorLink.h"

#include "engine/core/Console.h"

namespace
{

// The log line for a problem of the link, or null for none.
cString DescribeFault(platform::EditorLinkFault fault, const cString& path)
{
    const cString editor = "'" + path + "'";
    switch (fault)
    {
    case platform::EditorLinkFault::ForeignPeer:
        return "Cannot connect to editor " + editor + ". It runs as another user.";
    case platform::EditorLinkFault::BadHello:
        return "Cannot connect to editor " + editor + ". It did not say hello.";
    case platform::EditorLinkFault::Malformed:
        return "Cannot read from editor " + editor + ". It sent a line that is too long. Link closed.";
    case platform::EditorLinkFault::Stalled:
        return "Cannot send to editor " + editor + ". It stopped reading. Link closed.";
    case platform::EditorLinkFault::Vanished:
        return "Cannot reach editor " + editor + ". It closed the link.";
    case platform::EditorLinkFault::Oversized:
        return "Cannot send block to editor " + editor + ". Larger than 64 MiB.";
    case platform::EditorLinkFault::None:
        break;
    }
    return cString();
}

} // namespace

cEditorLink::cEditorLink(const char* socketPath) : path(socketPath), socket(socketPath)
{
}

bool cEditorLink::IsPresent()
{
    return socket.Connect();
}

void cEditorLink::Send(const cString& name, const char* data, int size)
{
    // The socket frames the block itself, so a block larger than any fixed buffer goes out whole; a
    // refused or lost block is kept as a fault for ReportProblems.
    socket.Send(name, data, size);
}

bool cEditorLink::EnterEditor()
{
    if (!insideEditor && IsPresent())
        insideEditor = true;
    return insideEditor;
}

void cEditorLink::ReportProblems()
{
    const platform::EditorLinkFault fault = socket.TakeFault();
    if (socket.IsConnected())
        lastReported = platform::EditorLinkFault::None;
    if (fault == platform::EditorLinkFault::None || fault == lastReported)
        return;
    lastReported = fault;
    // Logging sends the line through this link; the fault has been taken, so it is reported once.
    cConsole::Log(DescribeFault(fault, path), 2, "", "");
}
