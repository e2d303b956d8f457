// A waypoint, the entity of type "WAYPOINT": an invisible node of the lanes that bugs walk between the
// hives. The lanes are the waypoints' body connections ("ConnectTo" lines of a world file), so a
// waypoint itself carries only its place, its connections and whether it lies in water, which the
// bugs' choice of the next waypoint reads. Hive starts are waypoints too.
#pragma once

#include "engine/scene/Body.h"

class ceWayPoint : public cBody
{
public:
    enum
    {
        PropertyWater = 11
    };

    // Type "WAYPOINT", dry; the property "Water" and the body commands for the type, so that world
    // files can connect waypoints.
    ceWayPoint();

    // "Water"; the body's properties otherwise.
    void UpdateProperty(cProperty* property) override;
    // "Water": in water when the property holds a first value other than 0.
    void CommitProperty(cProperty* property) override;
    // Joins "Nulls" (the editor's invisible helper nodes), then "WayPoints" (every lane node).
    void Initialize() override;
    cBody* Spawn(const cString& newName) override;

    // The body as a waypoint (a hive start among them), judged by its type "WAYPOINT" or "START";
    // null for any other. Cheaper than a cast: the searches along the lanes ask it of every link.
    static ceWayPoint* FromBody(cBody* body);
    static const ceWayPoint* FromBody(const cBody* body) { return FromBody(const_cast<cBody*>(body)); }

    bool IsWater() const { return water; }
    void SetWater(bool on) { water = on; }

private:
    bool water = false;
};
