// The console drawn over everything else: while the console's input is open it shows the 16 most
// recent log lines and, under them, the input line with the current module and a blinking cursor
// (ConsoleViewRows.h lays the rows out). The application creates it with the other subsystems, gives
// it the console and adds it to the interface layer as a top-level item (key 3500). Typing, the
// history and running typed lines belong to the console; the view draws, and opens the console's
// input when the key left of 1 (by scan code, the grave key on a US layout) goes down while no item
// has the focus. A translucent black backdrop lies under the rows, so that they read over any picture.
//
// Script commands of the type "CONSOLEVIEW": "fontsize 16 24" 0 (character width and height),
// "colors 00808080 FFFFFFFF" 1 (top and bottom colour of the glyphs), "blinkdelay 0.5" 2 (the
// cursor's period in seconds, at least 0.01).
#pragma once

#include "engine/gui/ConsoleViewRows.h"
#include "engine/gui/InterfaceObject.h"

class cConsole;
class cModel;
class cRectangle;

class cConsoleView : public cInterfaceObject
{
public:
    enum
    {
        CommandFontSize = 0,
        CommandColors = 1,
        CommandBlinkDelay = 2,
    };
    // The key index (scan code) that opens the console's input.
    static constexpr int KeyOpenConsole = 0x29;
    static constexpr float ShortestBlinkDelay = 0.01f;
    static constexpr std::uint32_t BackdropColor = 0xC0000000u;
    // The backdrop's room right of the longest row and below the last one.
    static constexpr float BackdropMargin = 8.0f;

    // Type "CONSOLEVIEW", named "ConsoleView", key 3500, inactive until the input opens; never hit.
    cConsoleView();

    void RegisterCommands() override;
    void OnCommand(cCommand* command) override;
    // The commands, the backdrop, and the glyph model with "SYSTEM/blendedgui" and the console font
    // "fonts/system" drawn over it.
    void LoadResources() override;
    // Room for 2048 glyph quads.
    void Refresh() override;
    // The cursor's clock and the rows; shown only while the console's input is open.
    void Update(float step, float frameTime) override;
    // The console key opens the console's input.
    void OnKeyDown(int key) override;

    void SetConsole(cConsole* newConsole);
    const cConsoleLook& GetLook() const { return look; }
    float GetBlinkDelay() const { return blinkDelay; }
    int GetRows() const { return rows; }
    cModel* GetGlyphModel() const { return model; }

private:
    void FitBackdrop(int longestRow);

    cModel* model = nullptr;
    cRectangle* backdrop = nullptr;
    cConsole* console = nullptr;
    int rows = 5;
    cConsoleLook look;
    float blinkClock = 0.0f;
    float blinkDelay = 0.5f;
};
