// A bug's block in a saved world: the lines that restore it when the world file runs again, without
// its kind script. Waypoint and host names are written quoted, so a name holding a blank or a comma
// still reads back as one word.
#include "game/bugs/Bug.h"

#include "game/entities/WayPoint.h"

namespace
{

const char LineEnd[] = "\r\n";

// The name as one script word, followed by its blank; "null" for a missing entity.
cString SavedName(const cBody* entity)
{
    if (entity == nullptr)
        return "null ";
    return "\"" + entity->GetName() + "\" ";
}

} // namespace

cString ceBug::GetScript(const cString& indent, bool /*recursive*/)
{
    if (!IsPersistent())
        return cString();
    cString script = indent + "SetBugClass " + className + LineEnd;
    script += indent + "Save_SetWaypoints " + SavedName(currentWaypoint) + SavedName(nextWaypoint) + LineEnd;
    script += indent + "Save_RideOn " + SavedName(host) + LineEnd;
    // The model, sprites and texts are made again by Initialize and the property lines.
    script += cBody::GetScript(indent, false);
    return script;
}
