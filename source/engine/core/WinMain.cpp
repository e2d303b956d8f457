#include "engine/core/WinMain.h"

#include "engine/core/Console.h"
#include "engine/core/Zarn.h"
#include "platform/window/Message.h"
#include "platform/window/MessagePump.h"

#include <SDL.h>

platform::MessagePump* g_messagePump = nullptr;
bool g_mouseTracking = false;

namespace
{

void LogSystem(const char* text)
{
    cConsole::Log(text, 0, "", "");
}

// The receiver of mouse and character input: the interface layer of the running application.
cWindowInput* InputReceiver()
{
    return g_mainApp != nullptr ? g_mainApp->windowInput : nullptr;
}

void OnMouseMove(const platform::Message& message)
{
    if (g_mainApp == nullptr)
        return;
    if (cWindowInput* input = InputReceiver())
        input->OnMouseMove(message.x, message.y);
    // The first move over the window asks to be told when the pointer leaves, and hides the system
    // cursor under the game's own.
    if (!g_mouseTracking && g_messagePump != nullptr && g_messagePump->RequestLeaveNotice())
    {
        if (g_mainApp->customCursors)
            g_messagePump->SetSystemCursorVisible(false);
        g_mouseTracking = true;
    }
}

void OnMouseLeave()
{
    if (g_mainApp == nullptr)
        return;
    // A right button held while the pointer leaves is released.
    if (cWindowInput* input = InputReceiver())
        input->MouseUp(2);
    if (g_mainApp->customCursors && g_messagePump != nullptr)
        g_messagePump->SetSystemCursorVisible(true);
    g_mouseTracking = false;
}

void OnEditorLine(const char* line)
{
    // Lines count only from an editor the game runs inside; the link has cut each at its first zero
    // byte and bounded its length.
    if (g_mainApp == nullptr || !g_mainApp->IsInsideEditor())
        return;
    g_mainApp->RunEditorLine(line);
}

} // namespace

int WinMain(ApplicationMaker makeApplication, const cRunOptions& options)
{
    // Without SDL's events only posted messages and editor lines arrive.
    const bool events = SDL_Init(SDL_INIT_EVENTS) == 0;
    int exitCode = 0;
    {
        platform::MessagePump pump;
        g_messagePump = &pump;

        // The application's constructor sets g_app as well.
        g_mainApp = makeApplication();
        g_mainApp->runOptions = options;
        cZarn::Initialize();

        platform::Message message;
        for (;;)
        {
            if (pump.Peek(&message))
            {
                if (message.kind == platform::MessageKind::Quit)
                {
                    exitCode = message.exitCode;
                    break;
                }
                WndProc(message);
                continue;
            }
            if (cZarn::Frame())
                break;
        }

        cZarn::Shutdown(g_mainApp);
        delete g_mainApp;
        g_messagePump = nullptr;
    }
    if (events)
        SDL_Quit();
    return exitCode;
}

void WndProc(const platform::Message& message)
{
    cWindowInput* input = InputReceiver();
    switch (message.kind)
    {
    case platform::MessageKind::Close:
        LogSystem("System: Close...");
        if (g_mainApp != nullptr)
            g_mainApp->Quit();
        break;
    case platform::MessageKind::Activate:
        if (input != nullptr)
            input->AcquireKeyboard();
        LogSystem("System: Activate...");
        break;
    case platform::MessageKind::QueryOpen:
        LogSystem("System: Query Open...");
        if (g_messagePump != nullptr)
            g_messagePump->BringToFront();
        break;
    case platform::MessageKind::Restore:
        LogSystem("System: Restore...");
        if (g_messagePump != nullptr)
            g_messagePump->BringToFront();
        break;
    case platform::MessageKind::MouseMove:
        OnMouseMove(message);
        break;
    case platform::MessageKind::ButtonDown:
        if (input != nullptr)
            input->MouseDown(message.button);
        break;
    case platform::MessageKind::ButtonUp:
        if (input != nullptr)
            input->MouseUp(message.button);
        break;
    case platform::MessageKind::Wheel:
        if (input != nullptr)
            input->OnMouseWheel(message.wheelDelta);
        break;
    case platform::MessageKind::Char:
        if (input != nullptr)
            input->OnChar(message.character);
        break;
    case platform::MessageKind::MouseLeave:
        OnMouseLeave();
        break;
    case platform::MessageKind::EditorLine:
        OnEditorLine(message.line);
        break;
    case platform::MessageKind::Quit:
        break;
    }
}
