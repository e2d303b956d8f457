// Bug kind cards through the card reader: the input is "Scripts/BugInfos/fuzz.zsc", loaded into a
// card as the game loads one card per file at start-up, and loaded again as a player's card is.
#include "FuzzEngine.h"

#include "game/players/BugInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.WriteDataFile("Scripts/BugInfos/fuzz.zsc", data, size);
    auto* card = new ceBugInfo();
    card->Load("fuzz");
    card->Load("fuzz");
    delete card;
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
