// The world file: the world's own settings and every lasting entity, written as a script that
// rebuilds the world when it is run on it. In order: the world's lines and an empty line; one
// "SpawnEntity" line per entity; then per entity a block that enters it, sets its properties (and its
// persistent children's) and leaves it. Every entity is spawned before the first block runs, so a
// block may connect to any of them.
//
// The entities every load makes again (camera, flash lights, players, particle holders, start gizmos,
// the editor's helpers) and those made during play (projectiles, essence) are left out; nectar is
// kept only in a mission save in the user folder.
#include "game/Game.h"

#include "engine/core/FileSystem.h"
#include "game/UserFiles.h"
#include "game/world/GameWorld.h"
#include "platform/os/Time.h"

#include <cstdio>

namespace
{

const char LineEnd[] = "\r\n";

bool IsSavedEntity(const cGameWorld& world, const cBody* entity, bool userFolder)
{
    if (entity == world.GetExplosionLight() || entity == world.GetProjectileLight())
        return false;
    const cString& type = entity->GetType();
    if (type == "PARTICLEHOLDER" || type == "CAMERA" || type == "PLAYER" || type == "PROJECTILE" ||
        type == "ESSENCE")
        return false;
    if (type == "NECTAR" && !userFolder)
        return false;
    return !entity->IsInGroup("Helpers") && !entity->IsInGroup("GameGizmos");
}

cString UtcStamp()
{
    const platform::SystemTime now = platform::GetSystemTimeUtc();
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    return stamp;
}

} // namespace

cString cGame::GetWorldScript(bool userFolder) const
{
    cString script = world->GetScript("", false);
    script += LineEnd;
    const cSearchList& children = world->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        auto* entity = static_cast<cBody*>(children.GetAt(i));
        if (!IsSavedEntity(*world, entity, userFolder))
            continue;
        script += "SpawnEntity \"" + entity->GetName() + "\" \"" + entity->GetType() + "\"" + LineEnd;
    }
    for (int i = 0; i < children.GetCount(); ++i)
    {
        auto* entity = static_cast<cBody*>(children.GetAt(i));
        if (!IsSavedEntity(*world, entity, userFolder))
            continue;
        script += "> \"" + entity->GetName() + "\"" + LineEnd;
        script += entity->GetScript("\t", true);
        script += "\t<";
        script += LineEnd;
        script += LineEnd;
    }
    return script;
}

cString cGame::FreeBackupPath(const cString& name) const
{
    // Two saves in the same second would share a name: the earlier backup is never overwritten.
    const cString stem = "Worlds/#" + name + UtcStamp();
    cString path = stem + ".zsc";
    for (int n = 1; game::FileExists(path); ++n)
        path = stem + "_" + cString(n, 0) + ".zsc";
    return path;
}

bool cGame::SaveWorld(const cString& name, bool userFolder, const cString& closingLine)
{
    if (!game::AcceptFolderName(*this, "save", "world", name))
        return false;
    if (world == nullptr || !world->IsReady() || pendingLoads > 0)
    {
        // The world is being rebuilt on the job thread; walking it now would meet half a world.
        Log("Cannot save world '" + name + "'. A world is being loaded.", 2);
        return false;
    }
    const cString path = (userFolder ? "@TovinGames\\Moltara\\" : "Worlds/") + name + ".zsc";
    cFS_File* target = g_fileSystem->Open(path);
    if (target->Exists())
    {
        if (!target->IsWritable())
        {
            Log("Cannot save world. World '" + name + "' is read only.", 2);
            g_fileSystem->CloseFile(target);
            return false;
        }
        if (!userFolder)
        {
            cFS_File* backup = g_fileSystem->Open(FreeBackupPath(name));
            const bool saved = backup->WriteFile(target) && backup->Flush();
            g_fileSystem->CloseFile(backup);
            if (!saved)
            {
                // Without its backup the old file is not replaced.
                Log("Cannot save world '" + name + "'. Its backup could not be written.", 2);
                g_fileSystem->CloseFile(target);
                return false;
            }
        }
    }
    target->Free();
    target->Seek(0);
    const cString script = GetWorldScript(userFolder) + closingLine;
    const bool written = target->Write(static_cast<const char*>(script), script.StrLen()) && target->Flush();
    g_fileSystem->CloseFile(target);
    if (!written)
    {
        Log("Cannot save world '" + name + "'. The file could not be written.", 2);
        return false;
    }
    Log("World '" + name + "' saved.", 0);
    return true;
}
