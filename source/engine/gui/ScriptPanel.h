// A panel that runs one script line when it is clicked. The interface layer's command "addpanel"
// makes them, so that a script or the external editor can put a working button on the screen with no
// screen of the game behind it: set-ups for tests, and quick tools while a screen is being built.
#pragma once

#include "base/String.h"
#include "engine/gui/Panel.h"

class cScriptPanel : public cPanel
{
public:
    // Type "SCRIPTPANEL"; takes the mouse, grey with a bevelled border.
    explicit cScriptPanel(const cString& clickLine);

    // Reports the click, then runs the line with no module, as a line from the console runs.
    void OnClick(int button) override;

    const cString& GetLine() const { return line; }

private:
    cString line;
};
