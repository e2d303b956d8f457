// The console view: its commands, its glyph model and the per-frame rows.
#include "engine/gui/ConsoleView.h"

#include "engine/core/Command.h"
#include "engine/core/Console.h"
#include "engine/core/Interpreter.h"
#include "engine/gui/TextQuads.h"
#include "engine/render/Model.h"
#include "engine/render/Rectangle.h"

#include <cmath>

// Draws the console's recent lines and its input row, and opens that input on a key. LoadResources
// registers the commands and makes the backdrop and the glyph model, and SetConsole supplies the
// text source. From then on Update follows the console each frame: it shows or hides the view, has
// ConsoleViewRows rebuild the glyphs and fits the backdrop to them. Script commands change only
// the stored look and blink period, which the next Update uses.
cConsoleView::cConsoleView()
{
    type = "CONSOLEVIEW";
    SetName("ConsoleView");
    kindName = "ConsoleView";
    SetKey(3500);
    passThrough = true;
    active = false;
}

void cConsoleView::RegisterCommands()
{
    cInterpreter* interpreter = cInterpreter::GetInterpreter();
    // Commands are registered per type, so a view created again later does not add them a second
    // time.
    if (interpreter == nullptr || interpreter->HasCommandsOf(type))
        return;
    interpreter->AddCommand(this, CommandFontSize, "fontsize 16 24");
    interpreter->AddCommand(this, CommandColors, "colors 00808080 FFFFFFFF");
    interpreter->AddCommand(this, CommandBlinkDelay, "blinkdelay 0.5");
}

void cConsoleView::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandFontSize:
        look.charWidth = command->GetArg(0)->GetFloat();
        look.charHeight = command->GetArg(1)->GetFloat();
        break;
    case CommandColors:
        look.topColor = command->GetArg(0)->GetInt();
        look.bottomColor = command->GetArg(1)->GetInt();
        break;
    case CommandBlinkDelay:
        blinkDelay = command->GetArg(0)->GetFloat();
        // Written as a negated comparison so that NaN is caught as well. The period is the divisor
        // of fmod in Update and must not be zero.
        if (!(blinkDelay >= ShortestBlinkDelay))
            blinkDelay = ShortestBlinkDelay;
        break;
    default:
        // An unknown number leaves the view unchanged and not dirty.
        return;
    }
    dirty = true;
}

void cConsoleView::LoadResources()
{
    RegisterCommands();
    backdrop = ZNEW cRectangle();
    backdrop->SetMaterial("SYSTEM/blendedgui");
    backdrop->SetColors(BackdropColor, BackdropColor, BackdropColor, BackdropColor);
    // Added ahead of the glyph model, which is drawn over it.
    AddModel(backdrop);
    model = ZNEW cModel();
    model->SetMaterial("SYSTEM/blendedgui");
    model->SetTextureByName("fonts/system", 0);
    AddModel(model);
    cInterfaceObject::LoadResources();
    dirty = true;
}

void cConsoleView::Refresh()
{
    // There is no model before LoadResources. The room asked for is the same as in
    // ConsoleViewRows::Build.
    if (model != nullptr)
        TextQuads::Prepare(model, ConsoleViewRows::MaxGlyphs + 1);
    cInterfaceObject::Refresh();
}

// Keeps the bare pointer, which Update reads every frame, so the console must stay alive until
// another one or null is set. With null no rows are built.
void cConsoleView::SetConsole(cConsole* newConsole)
{
    console = newConsole;
    dirty = true;
}

void cConsoleView::Update(float step, float frameTime)
{
    // The remainder of whole periods, taken at once so that a long step costs no more than a short one.
    blinkClock += step;
    // With a period of 0.5 a clock of 1.3 becomes 0.3, which is in the second half, so the cursor
    // is hidden.
    if (blinkClock > blinkDelay)
        blinkClock = std::fmod(blinkClock, blinkDelay);
    // Until the glyph model has its vertex buffer there is nothing to write to, and rows and
    // active stay as they are.
    if (console != nullptr && model != nullptr && model->GetVertexData() != nullptr)
    {
        const bool open = console->IsInputActive();
        rows = open ? ConsoleViewRows::OpenRows : ConsoleViewRows::ClosedRows;
        // The view becomes active again only here, so Update has to be called while it is inactive
        // too.
        active = open;
        cString input;
        if (open)
        {
            cInterpreter* interpreter = cInterpreter::GetInterpreter();
            const cString moduleName = interpreter != nullptr ? interpreter->GetCurrentModuleName() : cString();
            const cString moduleType = interpreter != nullptr ? interpreter->GetCurrentModuleType() : cString();
            input = ConsoleViewRows::InputText(moduleName, moduleType, console->GetInput(), blinkClock < blinkDelay * 0.5f);
        }
        int longestRow = 0;
        // A null input row tells Build to use every row for log lines.
        ConsoleViewRows::Build(*console, rows, open ? &input : nullptr, look, model, &longestRow);
        FitBackdrop(longestRow);
    }
    cInterfaceObject::Update(step, frameTime);
}

void cConsoleView::FitBackdrop(int longestRow)
{
    if (backdrop == nullptr)
        return;
    const float width = ConsoleViewRows::RowWidth(longestRow, look) + BackdropMargin;
    // For example, 17 rows of height 24 give 408 + 8 = 416.
    const float height = static_cast<float>(rows) * look.charHeight + BackdropMargin;
    // Exact comparison is enough, since equal inputs give equal sizes; the rectangle is rebuilt
    // only when the longest row, the row count or the font size changed.
    if (width == backdrop->GetWidth() && height == backdrop->GetHeight())
        return;
    backdrop->SetSize(width, height);
    backdrop->Rebuild();
}

void cConsoleView::OnKeyDown(int key)
{
    // This key only opens the input. While it is open the press merely goes on to the base class.
    if (key == KeyOpenConsole && console != nullptr && !console->IsInputActive())
        console->OpenInput();
    cInterfaceObject::OnKeyDown(key);
}
