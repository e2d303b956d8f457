// The tokeniser and the two readings of every argument, as one table of script lines, and how a
// parsed line takes the defaults and the identity of its registered command.
#include "ModuleTestSupport.h"

#include "engine/core/Command.h"

#include <cstdint>
#include <limits>

namespace
{

struct cWord
{
    const char* text;
    float value;
    std::uint32_t intValue;
};

struct cLineCase
{
    const char* line;
    const char* signature; // the registered command whose defaults fill the line; null for none
    const char* name;
    std::vector<cWord> arguments;
};

const float Infinity = std::numeric_limits<float>::infinity();

// Named constants of the module type "LAMP": "mipmapped" is 1; "never" is -1, which cannot take effect.
const cLineCase lineCases[] = {
    // Words, separators and quotes.
    {"LoadTexture Foo", "LoadTexture null mipmapped 0", "LoadTexture", {{"Foo", 0, 0xF}, {"mipmapped", 1, 1}, {"0", 0, 0}}},
    {"echo 'a, b'", nullptr, "echo", {{"a, b", 0, 0xA}}},
    {"echo a, b", nullptr, "echo", {{"a", 0, 0xA}, {"b", 0, 0xB}}},
    {"echo 'a b", nullptr, "echo", {{"a b", 0, 0xA}}},
    {"x 'it\"s'", nullptr, "x", {{"it", 0, 0}, {"s", 0, 0}}},
    {"a\"\"b", nullptr, "a", {{"b", 0, 0xB}}},
    {"ab'c d' e", nullptr, "abc d", {{"e", 0, 0xE}}},
    {"  c,,\t\t1 ,2  ", nullptr, "c", {{"1", 1, 1}, {"2", 2, 2}}},
    {",,, ,\t", nullptr, "<NULL>", {}},
    {"\"\"", nullptr, "<NULL>", {}},
    {"", nullptr, "<NULL>", {}},
    // Empty quotes give no word: the default takes its place. No comments, CR and LF are bytes.
    {"sp \"PlayerName\" \"\"", "sp null 0", "sp", {{"PlayerName", 0, 0}, {"0", 0, 0}}},
    {"sp \"Position\"", "sp null 0", "sp", {{"Position", 0, 0}, {"0", 0, 0}}},
    {"quit now please", "quit", "quit", {{"now", 0, 0}, {"please", 0, 0}}},
    {"c // 5\r", nullptr, "c", {{"//", 0, 0}, {"5\r", 5, 5}}},
    {"c '\n5'", nullptr, "c", {{"\n5", 5, 5}}},
    // Decimal and hexadecimal readings.
    {"c FF000000 10 1.5 -1 0.0f", nullptr, "c",
        {{"FF000000", 0, 0xFF000000}, {"10", 10, 16}, {"1.5", 1.5f, 1}, {"-1", -1, 0xFFFFFFFF}, {"0.0f", 0, 0}}},
    {"c 0x10 0X1f 1e3 1E-2 1e 1e+ .5 -.5e1 +7 5. e5 .", nullptr, "c",
        {{"0x10", 0, 16}, {"0X1f", 0, 31}, {"1e3", 1000, 0x1E3}, {"1E-2", 0.01f, 0x1E}, {"1e", 1, 0x1E},
            {"1e+", 1, 0x1E}, {".5", 0.5f, 0}, {"-.5e1", -5, 0}, {"+7", 7, 7}, {"5.", 5, 5}, {"e5", 0, 0xE5},
            {".", 0, 0}}},
    {"c 1.00000000000000000000000000000000000000000000000000000000000000000000009 0.1", nullptr, "c",
        {{"1.00000000000000000000000000000000000000000000000000000000000000000000009", 1, 1}, {"0.1", 0.1f, 0}}},
    {"c inf nan -inf 0x1p3 infinity", nullptr, "c",
        {{"inf", 0, 0}, {"nan", 0, 0}, {"-inf", 0, 0}, {"0x1p3", 0, 1}, {"infinity", 0, 0}}},
    {"c 123456789 FFFFFFFF 100000000 -FFFFFFFF 0x 1e39 -1e39", nullptr, "c",
        {{"123456789", 123456789.0f, 0xFFFFFFFF}, {"FFFFFFFF", 0, 0xFFFFFFFF}, {"100000000", 1e8f, 0xFFFFFFFF},
            {"-FFFFFFFF", 0, 1}, {"0x", 0, 0}, {"1e39", Infinity, 0x1E39}, {"-1e39", -Infinity, 0xFFFFE1C7}}},
    // Named constants of the module's type replace both readings; the text stays.
    {"c mipmapped Mipmapped never", nullptr, "c", {{"mipmapped", 1, 1}, {"Mipmapped", 0, 0}, {"never", 0, 0}}},
};

class cLampModule : public cModule
{
public:
    cLampModule() { type = "LAMP"; }
};

TEST(CommandTest, LinesSplitIntoNamesAndArgumentsWithBothReadings)
{
    cTestScriptHost host;
    host.constants = {{"LAMP/mipmapped", 1}, {"LAMP/never", -1}, {"OTHER/Mipmapped", 5}};
    cLampModule lamp;
    // Each line in a command of its own, then all of them in one command set again and again, as
    // the interpreter parses its lines: a command set again holds exactly what a new one would.
    cCommand reusedCommand;
    for (const bool reused : {false, true})
    {
        for (const cLineCase& test : lineCases)
        {
            SCOPED_TRACE(std::string(test.line) + (reused ? " (reused command)" : ""));
            cCommand newCommand;
            cCommand& parsed = reused ? reusedCommand : newCommand;
            parsed.Set(false, "LAMP", 0, test.line);
            if (test.signature != nullptr)
            {
                cCommand registered;
                registered.Set(false, "LAMP", 7, test.signature);
                parsed.Assign(&registered);
            }
            for (int i = 0; i < parsed.GetArgCount(); ++i)
                parsed.GetArg(i)->SetFromConstant(&lamp);

            EXPECT_STREQ(test.name, parsed.GetName());
            EXPECT_EQ(std::string(test.name) == "<NULL>", parsed.IsNull());
            ASSERT_EQ(static_cast<int>(test.arguments.size()), parsed.GetArgCount());
            for (int i = 0; i < parsed.GetArgCount(); ++i)
            {
                const cArgument* argument = parsed.GetArg(i);
                const cWord& word = test.arguments[i];
                EXPECT_STREQ(word.text, argument->GetText()) << "argument " << i;
                EXPECT_EQ(word.value, argument->GetFloat()) << word.text;
                EXPECT_EQ(word.intValue, argument->GetInt()) << word.text;
            }
        }
    }
}

// A line without any word leaves the word buffer unwritten, whether the buffer lies on the stack
// (short lines) or on the heap (lines of 256 bytes and more): none of it may be read. The sanitizer
// and valgrind runs see such a read.
TEST(CommandTest, ALineOfOnlySeparatorsOrQuotesReadsNothingOfItsWordBuffer)
{
    for (const std::string& line : {std::string(300, ','), std::string(301, '"'), std::string(255, '\''),
             std::string(40, ','), std::string(1000, '\t')})
    {
        SCOPED_TRACE(line.substr(0, 4) + " x " + std::to_string(line.size()));
        cCommand parsed;
        parsed.Set(false, "LAMP", 0, line.c_str());
        EXPECT_TRUE(parsed.IsNull());
        EXPECT_EQ(0, parsed.GetArgCount());
    }
}

TEST(CommandTest, AssignTakesTheRegisteredIdentityAndSetStartsAfresh)
{
    cCommand registered;
    registered.Set(true, "SYSTEM", 10, "setproperty null 0");
    cCommand parsed;
    parsed.Set(false, "LAMP", 0, "setproperty Brightness 1 2");
    parsed.Assign(&registered);
    EXPECT_TRUE(parsed.IsSystem());
    EXPECT_STREQ("SYSTEM", parsed.GetOwnerType());
    EXPECT_EQ(10, parsed.GetId());
    EXPECT_EQ(3, parsed.GetArgCount());

    // A line longer than any word buffer kept on the stack.
    const std::string longWord(300, 'x');
    parsed.Set(false, "LAMP", 0, ("echo '" + longWord + "' 12").c_str());
    ASSERT_EQ(2, parsed.GetArgCount());
    EXPECT_EQ(longWord, static_cast<const char*>(parsed.GetArg(0)->GetText()));
    EXPECT_EQ(12.0f, parsed.GetArg(1)->GetFloat());

    // A line set from one of the command's own words.
    parsed.Set(false, "LAMP", 3, parsed.GetArg(1)->GetText());
    EXPECT_STREQ("12", parsed.GetName());
    EXPECT_FALSE(parsed.IsSystem());
    EXPECT_EQ(0, parsed.GetArgCount());
    EXPECT_EQ(3, parsed.GetId());

    parsed.Set(false, "LAMP", 0, "f 1 2 3 4 5 6");
    parsed.ClearArgs();
    EXPECT_EQ(0, parsed.GetArgCount());
    parsed.Set(false, "LAMP", 0, "g 7 8 9 10 11");
    ASSERT_EQ(5, parsed.GetArgCount());
    EXPECT_STREQ("7", parsed.GetArg(0)->GetText());
    EXPECT_EQ(11.0f, parsed.GetArg(4)->GetFloat());
}

} // namespace
