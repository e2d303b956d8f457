// The character table: the input is Data/Scripts/lang4_chars.zsc (a script of "char" lines), read by
// the interpreter's language load, then glyphs are looked up across the code range.
#include "FuzzEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.WriteDataFile("Scripts/lang4_chars.zsc", data, size);
    engine.Interpreter()->LoadLanguage();
    volatile unsigned glyphs = 0;
    for (int code : {0, 0x20, 0x41, 0xE9, 0xFFFF, -1, 0x10000})
        glyphs = glyphs + static_cast<unsigned>(engine.Interpreter()->GetCharGlyph(code));
    return 0;
}
