#include "engine/core/Command.h"

#include "engine/core/ScriptHost.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include <locale.h>

namespace
{

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char* SkipDigits(const char* p)
{
    while (IsDigit(*p))
        ++p;
    return p;
}

// The end of the decimal number that starts at text (after its white space), or text itself when
// no digit fits: sign, digits with an optional point, then an exponent only when it has digits.
const char* EndOfDecimal(const char* text)
{
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    const char* integerEnd = SkipDigits(p);
    bool hasDigits = integerEnd != p;
    p = integerEnd;
    if (*p == '.')
    {
        const char* fractionEnd = SkipDigits(p + 1);
        hasDigits = hasDigits || fractionEnd != p + 1;
        p = fractionEnd;
    }
    if (!hasDigits)
        return text;
    if (*p == 'e' || *p == 'E')
    {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (IsDigit(*exponent))
            p = SkipDigits(exponent);
    }
    return p;
}

// Converts exactly the accepted bytes in the C locale, whatever locale the process has set. The C
// library's reader is only given text of our grammar, so its own extensions ("inf", "nan",
// hexadecimal) never apply.
double ConvertDecimal(const char* start, int length)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char local[64];
    if (length < static_cast<int>(sizeof(local)))
    {
        std::memcpy(local, start, length);
        local[length] = '\0';
        return strtod_l(local, nullptr, cLocale);
    }
    const cString copy = cString(start).Left(length);
    return strtod_l(copy, nullptr, cLocale);
}

// The exactly rounded value of an accepted number of at most 15 significant digits whose decimal
// exponent lies within +-22: the digits and the power of ten are both exact doubles, so one
// multiplication or division rounds exactly as the C library would. False for any other number.
bool ConvertShortDecimal(const char* p, const char* end, double* value)
{
    static const double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    std::uint64_t digits = 0;
    int significantDigits = 0;
    int exponent = 0;
    bool inFraction = false;
    for (; p < end && *p != 'e' && *p != 'E'; ++p)
    {
        if (*p == '.')
        {
            inFraction = true;
            continue;
        }
        if (digits != 0 || *p != '0')
            ++significantDigits;
        if (significantDigits > 15)
            return false;
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        if (inFraction)
            --exponent;
    }
    if (p < end)
    {
        ++p; // the exponent's letter; its digits are there, or the number would have ended before it
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        int written = 0;
        for (; p < end; ++p)
        {
            written = written * 10 + (*p - '0');
            if (written > 1000)
                return false;
        }
        exponent += negativeExponent ? -written : written;
    }
    if (exponent < -22 || exponent > 22)
        return false;
    double magnitude = static_cast<double>(digits);
    magnitude = exponent < 0 ? magnitude / powersOfTen[-exponent] : magnitude * powersOfTen[exponent];
    *value = negative ? -magnitude : magnitude;
    return true;
}

float ReadDecimal(const char* text)
{
    while (IsWhiteSpace(*text))
        ++text;
    const char* end = EndOfDecimal(text);
    if (end == text)
        return 0.0f;
    double value;
    if (!ConvertShortDecimal(text, end, &value))
        value = ConvertDecimal(text, static_cast<int>(end - text));
    // Beyond the float range the reading is an infinity, as a plain conversion would give.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::uint32_t ReadHexadecimal(const char* p)
{
    while (IsWhiteSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0)
        p += 2;
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (int digit = HexDigitValue(*p); digit >= 0; digit = HexDigitValue(*++p))
    {
        if (tooLarge)
            continue;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        tooLarge = value > 0xFFFFFFFFu;
    }
    if (tooLarge)
        return 0xFFFFFFFFu;
    const std::uint32_t result = static_cast<std::uint32_t>(value);
    return negative ? 0u - result : result;
}

bool IsSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t';
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

} // namespace

void cArgument::Set(const char* newText)
{
    text = newText;
    value = ReadDecimal(text);
    intValue = ReadHexadecimal(text);
}

void cArgument::SetFromConstant(cModule* module)
{
    cScriptHost* host = cScriptHost::Get();
    if (host == nullptr)
        return;
    const int constant = host->FindConstant(module, text);
    if (constant == -1)
        return;
    intValue = static_cast<std::uint32_t>(constant);
    value = static_cast<float>(constant);
}

cCommand::~cCommand()
{
    for (cArgument* argument : arguments)
    {
        if (!IsInline(argument))
            delete argument;
    }
    for (cArgument* argument : spareArguments)
    {
        if (!IsInline(argument))
            delete argument;
    }
}

void cCommand::Set(bool isSystem, const cString& owner, int number, const char* text)
{
    // The text, or the owner type, may be one of this command's own strings: the words are all taken
    // into a buffer of their own, and the owner type stored, before any string of the command changes.
    //
    // Words are collected one after the other in the buffer, each ended by a zero, the name first. A
    // word never holds more bytes than it consumed, and every word but the last was ended by a byte
    // of its own, so the buffer needs no more room than the text.
    const int length = static_cast<int>(std::strlen(text));
    char localBuffer[256];
    cArray<char> longBuffer;
    char* buffer = localBuffer;
    if (length >= static_cast<int>(sizeof(localBuffer)))
    {
        longBuffer.SetSize(length + 1);
        buffer = longBuffer.GetData();
    }

    bool quoted = false;
    int wordCount = 0;
    char* word = buffer;
    int wordLength = 0;
    auto endWord = [&]() {
        quoted = false;
        if (wordLength == 0)
            return;
        word[wordLength] = '\0';
        word += wordLength + 1;
        wordLength = 0;
        ++wordCount;
    };
    for (const char* p = text; *p != '\0'; ++p)
    {
        const char c = *p;
        if (c > ',') // above every separator and quote: the bytes of most words
        {
            word[wordLength++] = c;
            continue;
        }
        if (IsQuote(c))
        {
            if (quoted)
                endWord();
            else
                quoted = true; // what the word holds so far stays in it
        }
        else if (IsSeparator(c) && !quoted)
            endWord();
        else
            word[wordLength++] = c;
    }
    endWord();

    system = isSystem;
    ownerType = owner;
    id = number;
    // With no word nothing was written into the buffer, so none of it is read.
    commandName = wordCount > 0 ? buffer : "<NULL>";
    const int argumentCount = wordCount > 0 ? wordCount - 1 : 0;
    const char* argumentText = wordCount > 0 ? buffer + std::strlen(buffer) + 1 : nullptr;
    for (int i = 0; i < argumentCount; ++i)
    {
        if (i < arguments.GetCount())
            arguments[i]->Set(argumentText);
        else
            AddArgument(argumentText);
        argumentText += std::strlen(argumentText) + 1;
    }
    KeepArguments(argumentCount);
}

void cCommand::Assign(const cCommand* registered)
{
    system = registered->system;
    commandName = registered->commandName;
    ownerType = registered->ownerType;
    id = registered->id;
    for (int i = arguments.GetCount(); i < registered->arguments.GetCount(); ++i)
        AddArgument(registered->arguments[i]->GetText());
}

void cCommand::ClearArgs()
{
    // The command's own objects cannot be deleted: they wait among the spares.
    for (cArgument* argument : arguments)
    {
        if (IsInline(argument))
            spareArguments.Add(argument);
        else
            delete argument;
    }
    arguments.SetSize(0);
}

void cCommand::AddArgument(const char* text)
{
    cArgument* argument;
    if (spareArguments.GetCount() > 0)
    {
        argument = spareArguments[spareArguments.GetCount() - 1];
        spareArguments.RemoveAt(-1);
    }
    else if (inlineArgumentsTaken < InlineArgumentCount)
        argument = &inlineArguments[inlineArgumentsTaken++];
    else
        argument = ZNEW cArgument;
    argument->Set(text);
    arguments.Add(argument);
}

bool cCommand::IsInline(const cArgument* argument) const
{
    const std::less<const cArgument*> before;
    return !before(argument, inlineArguments) && before(argument, inlineArguments + InlineArgumentCount);
}

void cCommand::KeepArguments(int count)
{
    for (int i = count; i < arguments.GetCount(); ++i)
        spareArguments.Add(arguments[i]);
    if (count < arguments.GetCount())
        arguments.SetSize(count);
}
