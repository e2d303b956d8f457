// The crowded field of the benchmarks and of the replays that check them: level_01's lanes filled
// with bugs of both sides, made by console lines as a player could type them, so that a recording
// carries the whole set-up and its replay makes the same battle again.
//
// Each bug is worked out on a bug of its own that the world spawns and deletes again at once
// ("SpawnEntity", its side, its start's place and direction, its lane, the kind loaded there and then,
// then moved along the lane): nothing else of the world changes, no start cools down, no side counts
// it. What it came to is written as the lines that make it: "SpawnEntity" at the world, then its
// saved block ("SetBugClass", its waypoints and every property line), each line with the path of
// its module. The lines first despawn the bugs on the field; they are typed into the console, Enter
// after each.
#pragma once

#include "base/Random.h"
#include "engine/core/Console.h"
#include "engine/core/Zarn.h"
#include "game/bugs/Bug.h"
#include "game/players/Start.h"
#include "game/world/GameWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace crowded_field
{

// The sample kinds that fight on foot and in the air.
inline const char* const Kinds[] = {"ant", "littlebeetle", "stinkbug", "rhinobeetle", "bee", "wildbee"};
constexpr int KindCount = sizeof(Kinds) / sizeof(Kinds[0]);
constexpr int LaneCount = 3;

// Where a worked-out bug ends up after it has been moved along its lane; the generator is the one
// of the whole field.
using Placement = std::function<void(ceBug& bug, cRandom& random)>;

inline std::vector<ceBug*> BugsOf(cGameWorld& world)
{
    std::vector<ceBug*> bugs;
    const cSearchList& children = world.GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        if (auto* bug = dynamic_cast<ceBug*>(static_cast<cModule*>(children.GetAt(i))))
            bugs.push_back(bug);
    return bugs;
}

inline void AddBlockLines(const std::string& prefix, const std::string& block, std::vector<std::string>* lines)
{
    for (std::size_t from = 0; from < block.size();)
    {
        std::size_t end = block.find("\r\n", from);
        if (end == std::string::npos)
            end = block.size();
        if (end > from)
            lines->push_back(prefix + block.substr(from, end - from));
        from = end + 2;
    }
}

// The path of the world's module, before each line's command.
inline std::string WorldPath(cGameWorld& world)
{
    return "*/" + std::string(static_cast<const char*>(world.GetName())) + "/";
}

// The lines that take every bug off the field. The job queue must be empty: a bug whose kind still
// loads cannot be despawned at once.
inline std::vector<std::string> ClearingLines(cGameWorld& world)
{
    std::vector<std::string> lines;
    for (ceBug* bug : BugsOf(world))
        lines.push_back(WorldPath(world) + "DespawnEntity \"" + static_cast<const char*>(bug->GetName()) + "\"");
    return lines;
}

// The lines that empty the field of bugs and put count bugs on it, from the starts in turn (both
// sides, the kinds in turn), each moved 0 to 3 waypoints along its lane by a generator of a fixed
// seed, then placed. The bug of index i is named after its kind and i ("ant0", "ant1", "littlebeetle2").
// The job queue must be empty, as for ClearingLines.
inline std::vector<std::string> Lines(cGameWorld& world, int count, const Placement& place = nullptr)
{
    const std::string worldPath = WorldPath(world);
    std::vector<std::string> lines = ClearingLines(world);
    cRandom random;
    for (int i = 0; i < count; ++i)
    {
        const char* kind = Kinds[(i / 2) % KindCount];
        ceStart* start = world.FindStart(i % 2, (i / 2) % LaneCount);
        if (start == nullptr || start->IsBurning())
            continue;
        auto* bug = dynamic_cast<ceBug*>(world.SpawnEntity(kind, "BUG"));
        if (bug == nullptr)
            continue;
        bug->SetPlayerID(i % 2);
        bug->SetPosition(start->GetPosition());
        bug->SetDirection(start->GetDirection());
        bug->SetWaypoints(start);
        bug->SetBugClass(kind, false);
        bug->AdvanceWaypoints(random.Int(4));
        if (place)
            place(*bug, random);
        const std::string block = static_cast<const char*>(bug->GetScript("", false));
        world.DeleteEntity(bug);
        const std::string name = kind + std::to_string(i);
        lines.push_back(worldPath + "SpawnEntity \"" + name + "\" \"BUG\"");
        AddBlockLines(worldPath + name + "/", block, &lines);
    }
    return lines;
}

// Each line typed into the console's input and completed with Enter; the input is closed again
// afterwards, as a player closes the console, so that the frames after it do not draw the console.
inline void Type(const std::vector<std::string>& lines)
{
    cConsole* console = g_app != nullptr ? g_app->console : nullptr;
    if (console == nullptr)
        return;
    for (const std::string& line : lines)
    {
        console->OpenInput();
        for (char c : line)
            console->OnKey(c);
        console->OnKey(13);
    }
    console->RunPendingInput();
    console->CloseInput();
}

// The field filled through the console as Lines says.
inline void Fill(cGameWorld& world, int count, const Placement& place = nullptr)
{
    Type(Lines(world, count, place));
}

} // namespace crowded_field
