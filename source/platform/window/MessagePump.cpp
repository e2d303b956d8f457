/*
 * Turns SDL events, posted messages and editor lines into one first-in, first-out queue that the
 * caller drains with Peek. When the queue is empty, Peek gathers: SDL events are translated, a
 * show request from the instance object is served, the host window is followed, a lasting stretch
 * is reported and the editor is polled. The focus, minimised and host flags set along the way
 * decide whether the window counts as foreground, and that in turn switches the screen saver. The
 * pump does not own the window; it must be detached with AttachWindow(nullptr) before the window
 * is destroyed.
 */
#include "platform/window/MessagePump.h"

#include "platform/editorlink/EditorSocket.h"
#include "platform/input/Keyboard.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SingleInstance.h"
#include "platform/window/WindowManagerProbe.h"

namespace platform
{

namespace
{

// One notch of the wheel in the message's units.
const int WheelStep = 120;

Message MakeMessage(MessageKind kind)
{
    Message message;
    message.kind = kind;
    return message;
}

// SDL's button numbers to the window procedure's 0 left, 1 middle, 2 right; -1 for the others.
int ButtonIndex(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_MIDDLE:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    // Extra buttons get -1, and Translate drops their events.
    default:
        return -1;
    }
}

// Keys that also type a control character: the console and the interface layer expect Backspace,
// Tab, Return and Escape among the characters.
int ControlCharacter(SDL_Keycode key)
{
    // Other keys give -1 here; their characters arrive as SDL text input instead.
    switch (key)
    {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    default:
        return -1;
    }
}

// Decodes one UTF-8 sequence at *text and moves past it; -1 for a malformed one (skipped byte).
long DecodeUtf8(const unsigned char*& text)
{
    // The pointer moves before any check, so even a malformed byte is consumed and the caller's
    // loop ends.
    const unsigned char lead = *text++;
    if (lead < 0x80)
        return lead;
    int extra;
    long code;
    long smallest;
    // The lead byte gives the number of following bytes, its own payload bits and the smallest
    // code that needs this length. For C3 A9 the payload is 3, and (3 << 6) | 0x29 gives 0xE9.
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        code = lead & 0x1F;
        smallest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        code = lead & 0x0F;
        smallest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        code = lead & 0x07;
        smallest = 0x10000;
    }
    else
    {
        return -1;
    }
    for (int i = 0; i < extra; ++i)
    {
        // The offending byte is not consumed and is tried as the next lead. A terminating zero
        // fails this test too, so a sequence cut short never reads past the end of the text.
        if ((*text & 0xC0) != 0x80)
            return -1;
        code = (code << 6) | (*text++ & 0x3F);
    }
    // Rejects overlong forms (C0 80 would give 0, below 0x80), codes beyond Unicode and surrogate
    // halves, which TranslateText must only produce itself.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    return code;
}

} // namespace

MessagePump::MessagePump()
{
    // One close of the window is one Close: SDL must not add a request to end the process.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The pointer leaving the window is reported also while a button is held.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
}

// Detaching turns the screen saver back on; the window itself is left alone.
MessagePump::~MessagePump()
{
    AttachWindow(nullptr);
}

// Starts from a clean state for the new window: held buttons, host following and picture size of
// the previous one are dropped. FollowHost and SetPictureSize therefore have to be called after
// this, not before.
void MessagePump::AttachWindow(SDL_Window* newWindow)
{
    window = newWindow;
    heldButtons = 0;
    followingHost = false;
    hostFocused = false;
    pictureWidth = 0;
    pictureHeight = 0;
    stretchWaiting = false;
    if (window == nullptr)
    {
        windowIdentity = 0;
        focused = false;
        minimised = false;
        SDL_EnableScreenSaver();
        return;
    }
    windowIdentity = SDL_GetWindowID(window);
    const Uint32 flags = SDL_GetWindowFlags(window);
    // Focus and minimised state are read once here, since events that came before the attachment
    // will not repeat them; later events keep them current.
    focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
    windowManaged = HasWindowManager(window);
    // Comes last because it depends on the focus and window manager flags set above.
    UpdateScreenSaver();
}

// Hands out the oldest message, or returns false when gathering brought nothing. SDL is asked only
// once the queue has run dry, so messages already waiting are delivered before newer events.
bool MessagePump::Peek(Message* message)
{
    if (queue.empty())
        Gather();
    if (queue.empty())
        return false;
    Queued& next = queue.front();
    *message = next.message;
    // The swap keeps the text alive after pop_front destroys the entry; the line pointer stays
    // good until the next Peek replaces currentText.
    currentText.swap(next.text);
    queue.pop_front();
    message->line = message->kind == MessageKind::EditorLine ? currentText.c_str() : nullptr;
    return true;
}

// Queues behind everything already waiting. Only an editor line's text is taken over; a line
// pointer in another kind of message is ignored.
void MessagePump::Post(const Message& message)
{
    Push(message, message.kind == MessageKind::EditorLine ? message.line : nullptr);
}

bool MessagePump::IsMinimised() const
{
    return window != nullptr && minimised;
}

bool MessagePump::IsForeground() const
{
    // A window whose host is gone counts as foreground, whatever its focus or visibility.
    if (followingHost && hostGone)
        return true;
    // Without a window manager focus is not required, so being shown is enough. An embedded window
    // also counts while the focus lies elsewhere in the host's top-level window.
    return IsShown() && (focused || !windowManaged || (followingHost && hostFocused));
}

// Switches host following on or off and forgets what was known of an earlier host, then looks at
// the new one at once instead of waiting for the next gathering.
void MessagePump::FollowHost(bool follow)
{
    followingHost = follow;
    hostFocused = false;
    hostGone = false;
    FollowHostWindow();
}

// Runs at each gathering. The check for a vanished window comes first, and once it has succeeded
// no further requests about the host are made until FollowHost is called again.
void MessagePump::FollowHostWindow()
{
    if (!followingHost || window == nullptr || hostGone)
        return;
    if (IsEmbeddedWindowGone(window))
    {
        // Set before the screen saver update, because IsForeground reads it.
        hostGone = true;
        UpdateScreenSaver();
        return;
    }
    // The pointer is mapped back to the picture's pixels (SetPictureSize) whatever size the
    // window takes.
    FollowHostSize();
    // The old answer is taken before hostFocused changes, so the screen saver is touched only when
    // the foreground state really flips.
    const bool wasForeground = IsForeground();
    hostFocused = IsFocusWithinHost();
    if (IsForeground() != wasForeground)
        UpdateScreenSaver();
}

void MessagePump::ShowWindow()
{
    if (window == nullptr)
        return;
    SDL_ShowWindow(window);
    UpdateScreenSaver();
}

void MessagePump::HideWindow()
{
    if (window == nullptr)
        return;
    SDL_HideWindow(window);
    UpdateScreenSaver();
}

void MessagePump::BringToFront()
{
    if (window == nullptr)
        return;
    // The window's own flag is asked too, since a minimise event may still be waiting in SDL's
    // queue and the member would lag behind.
    if (minimised || (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0)
        SDL_RestoreWindow(window);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    UpdateScreenSaver();
}

// Arms a single MouseLeave. Repeated requests before the pointer leaves still give one message;
// the next departure needs a new request.
bool MessagePump::RequestLeaveNotice()
{
    if (window == nullptr)
        return false;
    leaveRequested = true;
    return true;
}

void MessagePump::SetSystemCursorVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void MessagePump::Gather()
{
    // Without SDL's event subsystem this step is skipped, but the editor is still polled.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
            Translate(event);
    }
    if (instance != nullptr && instance->TakeShowRequest())
        BringToFront();
    // Done after the events, so focus changes just translated are already counted.
    FollowHostWindow();
    TellKeptStretch();
    if (editor != nullptr)
    {
        editor->Poll();
        // Push stores the text of each line in the queue entry, so taking the next line cannot
        // disturb it.
        while (const char* line = editor->TakeLine())
            Push(MakeMessage(MessageKind::EditorLine), line);
    }
}

void MessagePump::Translate(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        // A request to end the process becomes Close, not Quit; Quit enters the queue only through
        // Post.
        Push(MakeMessage(MessageKind::Close));
        break;
    case SDL_WINDOWEVENT:
        if (IsOurs(event.window.windowID))
            TranslateWindowEvent(event.window);
        break;
    case SDL_MOUSEMOTION:
        if (IsOurs(event.motion.windowID))
            TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const int button = ButtonIndex(event.button.button);
        if (button < 0)
            break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const unsigned bit = 1u << button;
        const bool ours = IsOurs(event.button.windowID);
        const bool pressedHere = (heldButtons & bit) != 0;
        // A press must be in this window, but a release elsewhere still passes if the press was
        // here. Otherwise a drag that ends outside would leave the button down for the receiver.
        if (!ours && (down || !pressedHere))
            break;
        // One bit per button: left and right held give 5, and releasing left leaves 4.
        heldButtons = down ? heldButtons | bit : heldButtons & ~bit;
        // A click in the embedded window has to take the focus explicitly, or the keys would keep
        // going to the host.
        if (followingHost && down && !focused)
            FocusEmbeddedWindow(window);
        Message message = MakeMessage(down ? MessageKind::ButtonDown : MessageKind::ButtonUp);
        message.button = button;
        Push(message);
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        // Purely horizontal scrolling has y 0 and gives no message.
        if (!IsOurs(event.wheel.windowID) || event.wheel.y == 0)
            break;
        Message message = MakeMessage(MessageKind::Wheel);
        // A flipped direction is undone, so positive means away from the user: a flipped y of -1
        // becomes 1, and wheelDelta 120.
        const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        message.wheelDelta = steps * WheelStep;
        Push(message);
        break;
    }
    case SDL_TEXTINPUT:
        if (IsOurs(event.text.windowID))
            TranslateText(event.text.text);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (IsOurs(event.key.windowID))
            TranslateKey(event.key);
        break;
    default:
        break;
    }
}

void MessagePump::TranslateWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        Push(MakeMessage(MessageKind::Close));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    {
        // Updated before the screen saver, whose choice depends on it.
        focused = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        UpdateScreenSaver();
        Message message = MakeMessage(MessageKind::Activate);
        message.active = focused;
        Push(message);
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    {
        // Must be worked out before minimised is cleared. Only a restore from the minimised state
        // is a QueryOpen; maximising gives Restore even then.
        const bool opened = minimised && event.event == SDL_WINDOWEVENT_RESTORED;
        minimised = false;
        Push(MakeMessage(opened ? MessageKind::QueryOpen : MessageKind::Restore));
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        NoticeStretch(event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
        UpdateScreenSaver();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (leaveRequested)
        {
            leaveRequested = false;
            Push(MakeMessage(MessageKind::MouseLeave));
        }
        break;
    default:
        break;
    }
}

// Sends one Char per UTF-16 unit. Malformed bytes are skipped and the rest of the text still goes
// through.
void MessagePump::TranslateText(const char* utf8)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != 0)
    {
        const long code = DecodeUtf8(text);
        if (code < 0)
            continue;
        Message message = MakeMessage(MessageKind::Char);
        if (code < 0x10000)
        {
            message.character = static_cast<unsigned short>(code);
            Push(message);
            continue;
        }
        // Codes above 0xFFFF become a surrogate pair, high half first: U+1F600 has offset 0xF600
        // and gives 0xD83D, then 0xDE00.
        const long offset = code - 0x10000;
        message.character = static_cast<unsigned short>(0xD800 + (offset >> 10));
        Push(message);
        message.character = static_cast<unsigned short>(0xDC00 + (offset & 0x3FF));
        Push(message);
    }
}

void MessagePump::TranslateKey(const SDL_KeyboardEvent& event)
{
    // The keyboard is read once a frame; a tap between two frames still reaches it as a press and
    // a release. A held key's repeats change nothing.
    if (event.repeat == 0)
        cKeyboard::QueueKeyChange(event.keysym.scancode, event.type == SDL_KEYDOWN);
    // Repeats are not filtered here, so a held Backspace keeps producing characters.
    if (event.type != SDL_KEYDOWN)
        return;
    const int character = ControlCharacter(event.keysym.sym);
    if (character < 0)
        return;
    Message message = MakeMessage(MessageKind::Char);
    message.character = static_cast<unsigned short>(character);
    Push(message);
}

// Sets the size the pointer is mapped to and restarts the stretch check against the window's
// present size.
void MessagePump::SetPictureSize(int width, int height)
{
    // Both sides are kept or both become 0, so testing the width alone tells whether a size is
    // set: 800 x 0 is stored as 0 x 0.
    pictureWidth = width > 0 && height > 0 ? width : 0;
    pictureHeight = width > 0 && height > 0 ? height : 0;
    // Forgets the size last reported, so the same window size can be reported again for the new
    // picture.
    noticedWidth = 0;
    noticedHeight = 0;
    if (window == nullptr)
        return;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    NoticeStretch(windowWidth, windowHeight);
}

void MessagePump::NoticeStretch(int windowWidth, int windowHeight)
{
    // A display that keeps its own mode (a virtual or nested display) may leave a full-screen window
    // at its size, also some time after the mode was asked for.
    stretchWaiting = stretchNotice != nullptr && pictureWidth != 0 && windowWidth > 0 && windowHeight > 0 &&
                     (windowWidth != pictureWidth || windowHeight != pictureHeight);
    // Each size change restarts the wait; a window still being resized is not reported.
    stretchSeenAt = SDL_GetTicks();
}

// Reports a stretch that has outlasted the settling time. The window is measured again, and
// nothing is told if it fits the picture by now or if this size was the last one reported.
void MessagePump::TellKeptStretch()
{
    if (!stretchWaiting || window == nullptr || SDL_GetTicks() - stretchSeenAt < StretchSettleMs)
        return;
    stretchWaiting = false;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    if (stretchNotice == nullptr || pictureWidth == 0 || windowWidth <= 0 || windowHeight <= 0 ||
        (windowWidth == pictureWidth && windowHeight == pictureHeight) ||
        (windowWidth == noticedWidth && windowHeight == noticedHeight))
        return;
    // Recorded before the callback runs, so the size already counts as reported if the callback
    // leads back into the pump.
    noticedWidth = windowWidth;
    noticedHeight = windowHeight;
    stretchNotice(windowWidth, windowHeight, pictureWidth, pictureHeight);
}

void MessagePump::TranslateMotion(const SDL_MouseMotionEvent& event)
{
    Message message = MakeMessage(MessageKind::MouseMove);
    message.x = event.x;
    message.y = event.y;
    // SDL reports window coordinates. The picture is stretched over the whole window, so the
    // pointer is given in the picture's pixels; without a picture size, in the drawable's (which
    // differ on a high-density display).
    int targetWidth = pictureWidth;
    int targetHeight = pictureHeight;
    // A window that is not made for OpenGL leaves the target at 0, and the coordinates then pass
    // unchanged.
    if (targetWidth == 0 && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0)
        SDL_GL_GetDrawableSize(window, &targetWidth, &targetHeight);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // Each axis is scaled by itself, in 64 bits so the product cannot overflow: x 960 in a 1920
    // wide window with a 1280 wide picture becomes 640.
    if (windowWidth > 0 && targetWidth > 0 && targetWidth != windowWidth)
        message.x = static_cast<int>(static_cast<long long>(event.x) * targetWidth / windowWidth);
    if (windowHeight > 0 && targetHeight > 0 && targetHeight != windowHeight)
        message.y = static_cast<int>(static_cast<long long>(event.y) * targetHeight / windowHeight);
    Push(message);
}

void MessagePump::Push(const Message& message, const char* text)
{
    Queued queued;
    queued.message = message;
    // The caller's pointer may not last, so it is dropped; Peek sets a new one to the stored text.
    queued.message.line = nullptr;
    if (text != nullptr)
        queued.text = text;
    queue.push_back(std::move(queued));
}

bool MessagePump::IsShown() const
{
    if (window == nullptr)
        return false;
    const Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
}

// Keeps the screen saver off while the window counts as foreground. Call it after any change to
// what IsForeground reads.
void MessagePump::UpdateScreenSaver()
{
    if (IsForeground())
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

} // namespace platform
