// The entry point, the message loop and the window procedure. WinMain makes the application, runs
// its start-up, takes the window's messages until the queue is empty (each handed to WndProc) and
// runs one frame whenever it is, and shuts the application down when a frame reports that quitting
// was requested. WndProc hands mouse and character input to the interface layer, turns a close
// request into the application's Quit, brings the window back to the front when it is restored, and
// runs the script lines the external editor sends while the game runs inside it. Both run on the
// main thread, so input and editor lines are handled between frames, never during one.
#pragma once

#include "engine/core/RunOptions.h"
#include "engine/core/WindowInput.h"

class cZarn;

namespace platform
{
class MessagePump;
struct Message;
} // namespace platform

// Makes the application object (the game's).
using ApplicationMaker = cZarn* (*)();

// The process's entry point: returns the exit code of a Quit message that ended the loop, else 0.
// The application is given the run's options before its start-up.
int WinMain(ApplicationMaker makeApplication, const cRunOptions& options = cRunOptions());
// Handles one message of the game's window.
void WndProc(const platform::Message& message);

// The queue of the game's window, made by WinMain for its length. The screen attaches its window to
// it; without one the application runs windowless.
extern platform::MessagePump* g_messagePump;
// A leave notice has been asked for and, with custom cursors, the system cursor is hidden; cleared
// when the pointer leaves the window and when the screen closes its window.
extern bool g_mouseTracking;
