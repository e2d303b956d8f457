// Profile files through the profile reader: the input is the user folder's "profile1.zsc", loaded
// into a profile as the game loads the profiles it finds, then written back into text as a save would.
#include "FuzzEngine.h"
#include "game/players/Profile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.WriteFile(engine.Folder() + "/UserData/TovinGames/Moltara/profile1.zsc", data, size);
    cProfile profile;
    profile.Load("profile1");
    profile.GetFileText();
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
