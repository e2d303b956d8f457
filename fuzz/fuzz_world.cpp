// World files through the world reader: the input is "Worlds/fuzz.zsc", run on the game world as a
// load runs it (cleared, the particle presets made, the script run with the world current, then the
// set-up after a load), and the input again as a mission's world half in the user folder
// ("profile1_world.zsc"), as a resume loads it. Each input starts from an emptied world.
#include "GameWorldFuzz.h"

#include <cstddef>
#include <cstdint>

namespace
{

void Load(cGameWorld* world, const cString& script)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    world->Clear();
    world->SetName("GameWorld");
    world->ResetFog();
    world->CreateParticlePresets();
    engine.Interpreter()->RunFile(script, world);
    engine.Interpreter()->SetCurrentModule(engine.Root());
    world->SetupAfterLoad();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    cGameWorld* world = FuzzGameWorld();
    engine.WriteDataFile("Worlds/fuzz.zsc", data, size);
    Load(world, "Worlds/fuzz");
    engine.WriteFile(engine.Folder() + "/UserData/TovinGames/Moltara/profile1_world.zsc", data, size);
    Load(world, "@TovinGames\\Moltara\\profile1_world");
    world->Clear();
    return 0;
}
