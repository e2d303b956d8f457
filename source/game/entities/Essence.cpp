// The essence's sprites, growth and flight.
#include "game/entities/Essence.h"

#include "base/MemoryManager.h"
#include "engine/render/Sprite.h"
#include "game/world/EntitySpawn.h"

#include <cmath>
#include <cstdint>

namespace
{

// Builds two sprites for an essence and drives their size, roll, colour and position from the
// simulation step. Initialize makes the sprites and sets the size to grow to; Launch only records
// a flight, which Update then carries out step by step. Grow and Fly change the sprites first, and
// Update rebuilds both afterwards.
const float Pi = 3.14159265359f;
const float GrownSize = 10.0f;
const float EssenceRadius = 7.0f;
const std::uint32_t EssenceColor = 0xFFFFFFFFu;
const std::uint32_t GlowColor = 0xFFC0C0FFu;

} // namespace

ceEssence::ceEssence()
{
    type = "ESSENCE";
}

cBody* ceEssence::Spawn(const cString& newName)
{
    return SpawnInstance<ceEssence>(newName);
}

cSprite* ceEssence::MakeSprite(std::uint32_t color, const char* texture)
{
    cSprite* made = ZNEW cSprite();
    made->SetColor(color);
    made->SetMaterial("SYSTEM/xblended");
    made->SetTextureByName(texture, 0);
    made->SetSize(0.0f, 0.0f);
    made->Rebuild();
    return made;
}

void ceEssence::Initialize()
{
    sprite = MakeSprite(EssenceColor, "particles/essence_01");
    glowSprite = MakeSprite(GlowColor, "GUI/gizmos/glow_star_01");
    glowSprite->SetLocalPosition(0.0f, 0.0f, 0.0f);
    targetSize = GrownSize;
    SetRadius(EssenceRadius);
    AddToGroup("Essences");
    AddModel(sprite);
    AddModel(glowSprite);
    cpSphere::Initialize();
}

void ceEssence::Launch(const cVector3& target)
{
    flightStart = position;
    flightTarget = target;
    // A flight time other than zero is what marks the essence as flying, for Fly as well as
    // IsFlying. A launch during a flight starts over from the present position.
    flightTime = FlightSeconds;
    flightElapsed = 0.0f;
}

void ceEssence::Update(float step, float frameTime)
{
    // A prototype has no sprites; it is never updated in a world, but guard anyway.
    if (sprite != nullptr)
    {
        Grow(step);
        Fly(step);
        sprite->Rebuild();
        glowSprite->Rebuild();
    }
    cpSphere::Update(step, frameTime);
}

void ceEssence::Grow(float step)
{
    if (size != targetSize)
    {
        // Closes a share of the remaining gap: with a step of 0.05 the size goes from 0 to 1, then
        // to 1.9, slowing as it nears 10.
        size += (targetSize - size) * step * 2.0f;
        sprite->SetSize(size, size);
    }
    sprite->AddRoll(Pi * step);
    glowSprite->AddRoll(-Pi / 2.0f * step);
    // The sine of the glow's own roll swings the factor between 1 and 2, so a grown essence of
    // size 10 has a glow of 10 to 20.
    const float pulse = size * (1.5f + 0.5f * std::sin(glowSprite->GetRoll()));
    glowSprite->SetSize(pulse, pulse);
}

void ceEssence::Fly(float step)
{
    if (flightTime == 0.0f)
        return;
    flightElapsed += step;
    if (flightElapsed > flightTime)
    {
        flightTime = flightElapsed = 0.0f;
        SetPosition(flightTarget);
        // Update still rebuilds both sprites after this return, so they have to outlive the call.
        Kill();
        return;
    }
    const float t = flightElapsed / flightTime;
    SetPosition(flightStart * (1.0f - t) + flightTarget * t);
    // Halfway through the flight t is 0.5, and 127.5 is cut to an alpha of 127 in the top byte.
    const std::uint32_t alpha = static_cast<std::uint32_t>(255.0f * (1.0f - t)) << 24;
    sprite->SetColor(alpha | (EssenceColor & 0x00FFFFFFu));
    glowSprite->SetColor(alpha | (GlowColor & 0x00FFFFFFu));
}
