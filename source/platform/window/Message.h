// One message of the game's window, as the message pump hands it to the window procedure.
#pragma once

namespace platform
{

enum class MessageKind
{
    Close,      // the user asked to close the window (or the process was told to end): once per request
    MouseMove,  // x, y: the pointer in window pixels (signed; the back buffer's pixels)
    ButtonDown, // button: 0 left, 1 middle, 2 right
    ButtonUp,   // button, likewise
    Wheel,      // wheelDelta: 120 per notch, positive when turned away from the user
    Char,       // character: one UTF-16 code unit typed; Backspace 8, Tab 9, Return 13, Escape 27
    Activate,   // active: the window gained (true) or lost (false) the input focus
    QueryOpen,  // the minimised window is being opened again
    Restore,    // the window was restored (from maximised) or maximised
    MouseLeave, // the pointer left the window (only after RequestLeaveNotice, once per request)
    EditorLine, // line: one script line from the world editor
    Quit        // exitCode: posted with Post; the message loop ends on it
};

struct Message
{
    MessageKind kind = MessageKind::Quit;
    int x = 0;
    int y = 0;
    int button = 0;
    int wheelDelta = 0;
    unsigned short character = 0;
    bool active = false;
    int exitCode = 0;
    // The editor line's text; valid until the next Peek of the pump that returned it.
    const char* line = nullptr;
};

} // namespace platform
