// Level scripts through the level reader: the input is "Scripts/Levels/fuzz.zsc", loaded into one
// level module that every input reuses, as the game reuses its current level for every mission.
#include "FuzzEngine.h"
#include "game/level/Level.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    static cLevel* level = new cLevel();
    engine.WriteDataFile("Scripts/Levels/fuzz.zsc", data, size);
    level->Load("fuzz", false);
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
