// Takes the editor's frames out of the bytes its socket delivers, in whatever pieces they arrive:
// first the hello, then one script line per frame (EditorProtocol.h). It owns no socket, so the
// link's reading rules can be driven by bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform
{

enum class EditorFrameResult
{
    Ok,        // every whole frame was taken; the bytes of an incomplete one are kept
    BadHello,  // the first frame was not a hello
    Malformed  // a frame length above kEditorMaxLineBytes
};

class EditorFrameReader
{
public:
    // Forgets the kept bytes and the hello (a new connection starts).
    void Reset();
    // Appends size bytes and takes every whole frame: the first is the hello, each later one a line,
    // cut at its first zero byte and appended to lines. After anything but Ok the reader must be Reset.
    EditorFrameResult Take(const unsigned char* bytes, std::size_t size, std::deque<std::string>& lines);

    bool HelloReceived() const { return helloReceived; }
    // The panel window the hello named; 0 for none.
    std::uint64_t GetPanelWindow() const { return panelWindow; }

private:
    std::vector<unsigned char> incoming; // bytes of a frame not yet complete
    bool helloReceived = false;
    std::uint64_t panelWindow = 0;
};

} // namespace platform
