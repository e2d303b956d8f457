// The editor's ground grid, the world entity of type "GRID": a plane body carrying a line-grid model
// in its local XY plane. The editor spawns two while editing, and the select ray finds the ground on
// them. It joins the group "Helpers", which world files leave out.
//
// Properties: "Size" (lines on each side of the centre), "Spacing", "HighlightEvery", and the colour
// texts "Color" and "ColorHighlight". The model holds the values; reading a property shows the
// model's current value, and writing one marks the model for rebuilding. A negative size hides the
// model: no line is drawn.
#pragma once

#include "base/String.h"
#include "engine/scene/pPlane.h"

#include <cstdint>

class cGrid;

class ceGrid : public cpPlane
{
public:
    enum
    {
        PropertySize = 14,
        PropertySpacing = 15,
        PropertyHighlightEvery = 16,
        PropertyColor = 17,
        PropertyColorHighlight = 18
    };

    // Type "GRID", with the body commands; a global plane with a grid model ("SYSTEM/default") that
    // looks for contacts only with members of "None".
    ceGrid();
    // Leaves "Helpers"; the body deletes the model.
    ~ceGrid() override;

    // A new grid with the constructor's values; nothing is copied from the prototype.
    cBody* Spawn(const cString& newName) override;
    // Joins "Helpers", then "PhysicsEntities".
    void Initialize() override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;

    cGrid* GetModel() const { return model; }

    // A colour text as the properties take it: leading blanks skipped, an optional 0x or 0X, then
    // hexadecimal digits up to the first other character; more than eight digits give
    // FFFFFFFF, no digits 0.
    static std::uint32_t ParseColor(const cString& text);

private:
    void RegisterProperties();

    cGrid* model = nullptr;
};
