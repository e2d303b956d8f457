// The level half of a saved mission through the level reader: the input is the user folder's
// "profile1_level.zsc", run on one level module as a resume runs it on the current level, then
// written back into text as the next save would, and that text read back in turn.
#include "FuzzEngine.h"
#include "game/level/Level.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    static cLevel* level = new cLevel();
    const std::string path = engine.Folder() + "/UserData/TovinGames/Moltara/profile1_level.zsc";
    engine.WriteFile(path, data, size);
    level->Load("profile1_level", true);
    const cString saved = level->GetScript("", false);
    engine.WriteFile(path, reinterpret_cast<const std::uint8_t*>(static_cast<const char*>(saved)),
                     static_cast<std::size_t>(saved.StrLen()));
    level->Load("profile1_level", true);
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
