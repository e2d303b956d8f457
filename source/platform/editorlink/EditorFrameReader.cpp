// The editor's frames taken out of received bytes: the length check, the hello, the lines.
#include "platform/editorlink/EditorFrameReader.h"

#include "platform/editorlink/EditorProtocol.h"

#include <cstring>

namespace platform
{

void EditorFrameReader::Reset()
{
    incoming.clear();
    helloReceived = false;
    panelWindow = 0;
}

EditorFrameResult EditorFrameReader::Take(const unsigned char* bytes, std::size_t size,
                                          std::deque<std::string>& lines)
{
    incoming.insert(incoming.end(), bytes, bytes + size);
    // `at` counts the bytes used up so far. They are erased in one go after the loop, so the frame
    // pointers into `incoming` hold while it runs.
    std::size_t at = 0;
    EditorFrameResult result = EditorFrameResult::Ok;
    while (incoming.size() - at >= static_cast<std::size_t>(kEditorFrameHeaderBytes))
    {
        const std::uint32_t length = GetFrameLength(incoming.data() + at);
        // Checked before the body is awaited, so an oversized length is refused on its 4 header
        // bytes alone instead of letting `incoming` grow towards it.
        if (length > static_cast<std::uint32_t>(kEditorMaxLineBytes))
        {
            result = EditorFrameResult::Malformed;
            break;
        }
        // With a length of 3, the frame needs 7 bytes from `at`; if fewer are there, header and
        // part of the body wait for the next call.
        if (incoming.size() - at < kEditorFrameHeaderBytes + length)
            break;
        const char* frame = reinterpret_cast<const char*>(incoming.data() + at + kEditorFrameHeaderBytes);
        at += kEditorFrameHeaderBytes + length;
        if (!helloReceived)
        {
            if (!ParseEditorHello(frame, static_cast<int>(length), &panelWindow))
            {
                result = EditorFrameResult::BadHello;
                break;
            }
            helloReceived = true;
            continue;
        }
        lines.emplace_back(frame, strnlen(frame, length));
    }
    incoming.erase(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(at));
    return result;
}

} // namespace platform
