// The message queue of the game's window. Peek takes one message at a time, as the message loop
// wants it. When the queue is empty it is refilled: SDL's events of the attached window turned into
// messages (Message.h), in their order, then the world editor's lines; on the way the
// single-instance guard is polled, and the window is shown and raised when a second start of the
// game asked for it. Messages given to Post join the queue at its end. The window's key presses
// and releases also go to the keyboard (cKeyboard::QueueKeyChange), which is read once a frame.
//
// The window itself belongs to the screen, which attaches it when it has made it and detaches it
// before it destroys it. Without a window the pump still hands out posted messages and editor
// lines, SDL's request to end the process still becomes Close, and the window queries answer
// "not minimised, not in front".
//
// The screen saver is kept off while the window is in front. The window is in front when it has the
// input focus (inside the world editor's panel: when the focus lies anywhere in the editor's window);
// on a display without a window manager (offscreen, dummy, a bare X server) nothing hands out the
// focus, so there the window counts as in front while it is shown.
//
// Main thread only, like SDL's event and window calls.
#pragma once

#include "platform/window/Message.h"

#include <SDL.h>
#include <cstdint>
#include <deque>
#include <string>

namespace platform
{

class EditorSocket;
class SingleInstance;

class MessagePump
{
public:
    MessagePump();
    ~MessagePump();
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    // Takes the window whose events become messages; null detaches it. Events of any other window
    // are dropped.
    void AttachWindow(SDL_Window* window);
    // The size of the picture the window shows (the device's back buffer), which is stretched over
    // the whole window: pointer positions are given in the picture's pixels, so that the pointer
    // hits what is drawn under it even where the display kept another size than the one asked for.
    // 0 by 0 (also after AttachWindow): the window's drawable pixels.
    void SetPictureSize(int width, int height);
    // Told the window's size and the picture's when, after a picture size is set or the window
    // changes its size, the window keeps a size other than the picture's for StretchSettleMs (once
    // for each such size): a display settles a window's size in steps (leaving full screen the
    // window passes its old size first), and only a size it keeps stretches the picture. Null: none.
    using StretchNotice = void (*)(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);
    void SetStretchNotice(StretchNotice notice) { stretchNotice = notice; }
    static constexpr std::uint32_t StretchSettleMs = 500;
    SDL_Window* GetWindow() const { return window; }

    // While the window lies inside the world editor's panel (EmbedInForeignWindow): it follows the
    // panel's size at every refill, a press in it takes the input focus (the editor's toolkit gives
    // no focus to a window of another program), and it counts as in front while the focus lies
    // anywhere in the editor's window, so the world runs while the designer works in the editor.
    void FollowHost(bool follow);

    // Lines of this link become EditorLine messages (null: none). The link stays the caller's.
    void SetEditorSocket(EditorSocket* link) { editor = link; }
    // This guard's show requests show and raise the window (null: none). Stays the caller's.
    void SetSingleInstance(SingleInstance* guard) { instance = guard; }

    // Takes the next message into *message; false when the queue is empty.
    bool Peek(Message* message);
    // Queues a message behind those already queued; an EditorLine's text is copied.
    void Post(const Message& message);

    // The window's state as the last Peek saw it.
    bool IsMinimised() const;
    bool IsForeground() const;

    // Window actions; nothing happens without a window.
    void ShowWindow();
    void HideWindow();
    // Restores the window when it is minimised, shows it and brings it to the front.
    void BringToFront();

    // Asks for one MouseLeave when the pointer next leaves the window. False without a window. A
    // request still open when the screen replaces its window (a reset) holds for the new window.
    bool RequestLeaveNotice();
    // Shows or hides the system's mouse cursor over the window.
    void SetSystemCursorVisible(bool visible);

private:
    struct Queued
    {
        Message message;
        std::string text;
    };

    void Gather();
    void Translate(const SDL_Event& event);
    void TranslateWindowEvent(const SDL_WindowEvent& event);
    void TranslateText(const char* utf8);
    void TranslateKey(const SDL_KeyboardEvent& event);
    void TranslateMotion(const SDL_MouseMotionEvent& event);
    void Push(const Message& message, const char* text = nullptr);
    bool IsOurs(std::uint32_t windowId) const { return window != nullptr && windowId == windowIdentity; }
    bool IsShown() const;
    void UpdateScreenSaver();
    // Gives the window the host's size and notes whether the focus lies in the host's window.
    void FollowHostWindow();
    // A window size other than the picture's starts the wait before the stretch notice; the
    // picture's size ends it.
    void NoticeStretch(int windowWidth, int windowHeight);
    // The stretch notice for the size the window has kept since the wait began.
    void TellKeptStretch();

    SDL_Window* window = nullptr;
    std::uint32_t windowIdentity = 0;
    bool focused = false;
    bool minimised = false;
    bool leaveRequested = false;
    bool windowManaged = true;
    bool followingHost = false;
    bool hostFocused = false;
    // The host destroyed its window, and ours with it: nothing else can take the focus from the
    // game, which goes on unseen (so that a quit's fade runs to its end).
    bool hostGone = false;
    // The buttons pressed in the window and not yet released, one bit each: their release ends the
    // press wherever it happens, also once the pointer's focus has left the window (SDL then names
    // no window, or another one, in the release).
    unsigned heldButtons = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    StretchNotice stretchNotice = nullptr;
    // The window size of the last stretch notice, so that each size is told once.
    int noticedWidth = 0;
    int noticedHeight = 0;
    // A window size other than the picture's was seen at stretchSeenAt (SDL ticks) and not told yet.
    bool stretchWaiting = false;
    std::uint32_t stretchSeenAt = 0;
    EditorSocket* editor = nullptr;
    SingleInstance* instance = nullptr;
    std::deque<Queued> queue;
    std::string currentText;
};

} // namespace platform
