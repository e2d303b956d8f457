// Whole script files through the interpreter: the input is Data/fuzz.zsc, run with the root current.
// The system commands it may call ("run fuzz" itself, "enter", "setproperty" ...) run for real.
#include "FuzzEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.WriteDataFile("fuzz.zsc", data, size);
    engine.Interpreter()->RunFile("fuzz", engine.Root());
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
