// What the game and the world editor exchange over the editor link's socket. The editor listens,
// the game connects. Every frame, both ways, is a 32-bit little-endian byte count and that many
// bytes. From the game: a block, the 64-byte name field (the name, a zero byte, padding) and the
// payload. From the editor: first a hello, "ZarnEditor" or "ZarnEditor panel=<X11 window id in
// decimal>", then one script line per frame.
#pragma once

#include <cstdint>
#include <string>

namespace platform
{

const int kEditorNameFieldBytes = 64;
// The longest name that fits the field with its zero byte.
const int kEditorMaxNameLength = kEditorNameFieldBytes - 1;
// The largest frame the game sends (name field and payload): room for a large view image.
const int kEditorMaxBlockBytes = 64 * 1024 * 1024;
// The largest frame the game accepts from the editor; a longer one ends the link.
const int kEditorMaxLineBytes = 64 * 1024;
const int kEditorFrameHeaderBytes = 4;

extern const char* const kEditorHello;  // "ZarnEditor"

void PutFrameLength(std::uint32_t length, unsigned char header[kEditorFrameHeaderBytes]);
std::uint32_t GetFrameLength(const unsigned char header[kEditorFrameHeaderBytes]);

// Reads the editor's hello (exactly `length` bytes, no terminator needed): true for "ZarnEditor",
// with *panel 0, and for "ZarnEditor panel=<decimal window id, not 0>", with *panel that id.
bool ParseEditorHello(const char* bytes, int length, std::uint64_t* panel);

// The socket path of the editor link: $ZARN_EDITOR_SOCKET when set, else
// $XDG_RUNTIME_DIR/zarn-editor.sock, else /tmp/zarn-editor-<uid>/editor.sock, whose folder is made
// with mode 0700 when missing and must belong to this user with no access for others. Empty when
// that folder cannot be made or is not private.
std::string EditorSocketPath();

} // namespace platform
