// The editor module's mode, world and the counts of its per-frame and per-load calls.
#include "game/editor/Editor.h"

cEditor::cEditor()
{
    type = "EDITOR";
    SetName("Editor");
}

void cEditor::ApplyMode()
{
    // Play mode shows no grid and keeps no editor object; neither exists yet.
}

void cEditor::UpdateView(float /*dt*/)
{
    ++viewUpdates;
}

void cEditor::Clear()
{
    ++clears;
}
