// The editor's ground grid, the world entity of type "GRID" that the editor spawns under the world to
// show the ground plane while editing: a plane primitive, so the mouse ray of the editor finds the
// ground on it. It joins the group "Helpers", which world files leave out. The grid model it carries
// comes with the editor mode.
#pragma once

#include "engine/scene/pPlane.h"

class ceGrid : public cpPlane
{
public:
    // Type "GRID", with the body commands; a plane, global.
    ceGrid();

    cBody* Spawn(const cString& newName) override;
    void Initialize() override;
};
