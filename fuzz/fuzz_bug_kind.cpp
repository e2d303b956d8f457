// Bug kind scripts through the kind reader: the input is "Scripts/Bugs/fuzz.zsc", given as the kind
// of a bug spawned in the game world (its script runs on the bug, as a launch loads it), and the bug
// is deleted again, as the world deletes a dead bug.
#include "GameWorldFuzz.h"

#include "game/bugs/Bug.h"

#include <cstddef>
#include <cstdint>

namespace
{

// The world with its particle presets, which a bug's script may name.
cGameWorld* World()
{
    static cGameWorld* world = nullptr;
    if (world == nullptr)
    {
        world = FuzzGameWorld();
        world->CreateParticlePresets();
    }
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    cGameWorld* world = World();
    engine.WriteDataFile("Scripts/Bugs/fuzz.zsc", data, size);
    auto* bug = static_cast<ceBug*>(world->SpawnEntity("Bug", "BUG"));
    if (bug != nullptr)
    {
        bug->SetBugClass("fuzz", false);
        world->DeleteEntity(bug);
    }
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
