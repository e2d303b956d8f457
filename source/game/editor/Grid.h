// The editor's ground grid, the world entity of type "GRID" that the editor spawns under the world to
// show the ground plane while editing. It joins the group "Helpers", which world files leave out.
// The grid model it carries comes with the editor mode.
#pragma once

#include "engine/scene/Body.h"

class ceGrid : public cBody
{
public:
    // Type "GRID", with the body commands.
    ceGrid();

    cBody* Spawn(const cString& newName) override;
    void Initialize() override;
};
