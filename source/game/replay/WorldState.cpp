/*
 * Turns the state of a mission into text and that text into one number, so that two runs can be
 * compared by number and, where they part, by reading their lines. DescribeWorld writes the
 * level's line first, then the players', then one for each child of the world that is a body, in
 * the order of the child list; Checksum hashes such a text. A change to a format or to the order
 * of the lines changes every checksum, so recordings made before it no longer match.
 */
#include "game/replay/WorldState.h"

#include "base/ByteHash.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/world/GameWorld.h"

#include <cstdio>

namespace replay
{

namespace
{

void AppendLine(std::string* text, const char* line)
{
    *text += line;
    *text += '\n';
}

void DescribeBody(std::string* text, const cBody& body)
{
    char line[512];
    const cVector3 at = body.GetPosition();
    const cVector3 facing = body.GetDirection();
    int length = std::snprintf(line, sizeof(line), "%s %s %.9g %.9g %.9g %.9g %.9g %.9g",
                               static_cast<const char*>(body.GetName()), static_cast<const char*>(body.GetType()),
                               static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z),
                               static_cast<double>(facing.x), static_cast<double>(facing.y),
                               static_cast<double>(facing.z));
    // snprintf returns the length the whole line needed, not what it wrote. A cut line gives 512
    // or more, and line + length would then point past the buffer, so the bug's part is added only
    // when the first part fitted.
    if (const auto* bug = dynamic_cast<const ceBug*>(&body); bug != nullptr && length > 0 &&
                                                             length < static_cast<int>(sizeof(line)))
        std::snprintf(line + length, sizeof(line) - static_cast<std::size_t>(length), " health %.9g state %d",
                      static_cast<double>(bug->GetHealth()), bug->GetState());
    AppendLine(text, line);
}

} // namespace

std::string DescribeWorld(const cGameWorld* world, const cLevel* level)
{
    std::string text;
    char line[256];
    if (level != nullptr)
    {
        std::snprintf(line, sizeof(line), "level clock %.9g wait %d %.9g hint %.9g menu %.9g light %.9g",
                      static_cast<double>(level->GetMissionClock()), level->GetWaitState(),
                      static_cast<double>(level->GetWaitAmount()), static_cast<double>(level->GetHintTimer()),
                      static_cast<double>(level->GetMenuTimer()), static_cast<double>(level->GetLightElapsed()));
        AppendLine(&text, line);
    }
    // Without a world the text ends after the level's line; without a level too it is empty, which
    // still has a checksum.
    if (world == nullptr)
        return text;
    for (int side = 0; side < 2; ++side)
    {
        if (const cePlayer* player = world->GetPlayer(side))
        {
            std::snprintf(line, sizeof(line), "player %d nectar %d essence %d", side, player->GetNectarCount(),
                          player->GetEssenceCount());
            AppendLine(&text, line);
        }
    }
    const cSearchList& children = world->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        // The cast gives null for children that are not bodies; they leave no line, so a
        // difference in them alone goes unnoticed.
        if (const auto* body = dynamic_cast<const cBody*>(static_cast<const cModule*>(children.GetAt(i))))
            DescribeBody(&text, *body);
    }
    return text;
}

std::uint64_t Checksum(const std::string& state)
{
    return HashBytes(state.data(), state.size());
}

} // namespace replay
