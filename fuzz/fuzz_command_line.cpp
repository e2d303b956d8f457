// The program's command line: the input, split at zero bytes, is the list of arguments after the
// program's name, read by the parser as main reads argv.
#include "moltara/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words = {"moltara"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
        {
            words.push_back(word);
            word.clear();
        }
        else
            word += static_cast<char>(data[i]);
    }
    words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    const cCommandLine line = ParseCommandLine(static_cast<int>(words.size()), argv.data());
    volatile int length = line.error.StrLen() + line.options.width;
    (void)length;
    return 0;
}
