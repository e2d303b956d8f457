// The panel whose click runs a script line.
#include "engine/gui/ScriptPanel.h"

#include "engine/core/Interpreter.h"

// Keeps the script line it is built with and hands it to the global interpreter on each click,
// after the base panel's own handling.
cScriptPanel::cScriptPanel(const cString& clickLine) : line(clickLine)
{
    type = "SCRIPTPANEL";
    SetPassThrough(false);
    SetStyle(0xFF606060u, 0xFF303030u, 1, 0xFFC0C0C0u, 4.0f);
}

void cScriptPanel::OnClick(int button)
{
    cPanel::OnClick(button);
    // Without an interpreter the click does nothing more.
    if (g_interpreter != nullptr)
        g_interpreter->ExecuteLine(nullptr, line);
}
