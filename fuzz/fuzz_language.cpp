// The language file: the input is Data/Scripts/lang4.zln, read by the interpreter's language load,
// then a few identifiers are looked up.
#include "FuzzEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.WriteDataFile("Scripts/lang4.zln", data, size);
    engine.Interpreter()->LoadLanguage();
    volatile unsigned length = 0;
    for (const char* identifier : {"GUI_WAIT", "A", ""})
        length = length + static_cast<unsigned>(cInterpreter::GetText(identifier).StrLen());
    return 0;
}
