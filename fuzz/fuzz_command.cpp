// The line tokeniser: any bytes as one script line through cCommand::Set, every word read both ways
// (decimal and hexadecimal). One command is set again and again, as the interpreter's parsed line is,
// so words left from the previous input are reused.
#include "engine/core/Command.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static cCommand* command = new cCommand();
    // The line ends at its first zero byte, as a line read from a file or the editor does.
    const std::string line(reinterpret_cast<const char*>(data), size);
    command->Set(size % 2 == 0, "SYSTEM", 0, line.c_str());
    volatile float sum = 0.0f;
    volatile std::uint32_t bits = 0;
    for (int i = 0; i < command->GetArgCount(); ++i)
    {
        const cArgument* argument = command->GetArg(i);
        sum = sum + argument->GetFloat();
        bits = bits ^ argument->GetInt();
        bits = bits + static_cast<std::uint32_t>(argument->GetText().StrLen());
    }
    bits = bits + static_cast<std::uint32_t>(command->GetName().StrLen());
    return 0;
}
