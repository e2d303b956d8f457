#include "base/String.h"

#include "base/MemoryManager.h"

#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace
{

// Every string buffer is recorded under this file and this line, not under the caller's.
const int BufferLine = 100;
const int MinimumBufferLength = 40;

// Numbers are formatted with the C conventions on the calling thread, so a library that switches the
// process locale (a comma decimal point) cannot change what scripts and saved files contain.
class cCLocaleScope
{
public:
    cCLocaleScope() : previous(uselocale(CLocale())) {}
    ~cCLocaleScope() { uselocale(previous); }

private:
    static locale_t CLocale()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return cLocale;
    }

    locale_t previous;
};

// The buffer bytes of a string of n > 0 characters.
int BufferSizeFor(int n)
{
    return (n > MinimumBufferLength ? n : MinimumBufferLength) + 1;
}

int TextLength(const char* text)
{
    return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
}

} // namespace

void FormatBuffer(char* buffer, const char* format, ...)
{
    cCLocaleScope cLocale;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, FormatBufferSize, format, arguments);
    va_end(arguments);
}

cString::cString() : data(nullptr), length(0) {}

cString::cString(const char* text) : data(nullptr), length(0)
{
    Assign(text, TextLength(text));
}

cString::cString(const cString& other) : data(nullptr), length(0)
{
    Assign(other.data, other.length);
}

cString::cString(const char* text, int count) : data(nullptr), length(0)
{
    if (count > 0)
        Assign(text, static_cast<int>(strnlen(text, static_cast<std::size_t>(count))));
}

// The widths and the precision go in as '*' arguments: the same text as a format built with them
// ("%03d", "%3d", "%0.10f"), without formatting the format first.
cString::cString(int value, int width) : data(nullptr), length(0)
{
    char text[FormatBufferSize];
    if (width < 0)
        FormatBuffer(text, "%0*d", -width, value);
    else
        FormatBuffer(text, "%*d", width, value);
    Assign(text, TextLength(text));
}

cString::cString(float value, int width, int precision) : data(nullptr), length(0)
{
    char text[FormatBufferSize];
    FormatBuffer(text, "%*.*f", width, precision, static_cast<double>(value));
    Assign(text, TextLength(text));
}

cString::~cString()
{
    SetLength(0);
}

void cString::Delete()
{
    delete this;
}

cString& cString::operator=(const char* text)
{
    Assign(text, TextLength(text));
    return *this;
}

cString& cString::operator=(const cString& other)
{
    if (&other != this)
        Assign(other.data, other.length);
    return *this;
}

cString& cString::operator+=(const char* text)
{
    Append(text, TextLength(text));
    return *this;
}

cString& cString::operator+=(char character)
{
    SetLength(length + 1);
    data[length - 1] = character;
    return *this;
}

void cString::Resize(int n)
{
    SetLength(n > 0 ? n : 0);
}

int cString::StrLen() const
{
    return TextLength(data);
}

bool cString::operator==(const cString& other) const
{
    if (length != other.length)
        return false;
    return std::strcmp(*this, other) == 0;
}

bool cString::operator==(const char* text) const
{
    return std::strcmp(*this, text != nullptr ? text : "") == 0;
}

cString cString::Mid(int start, int count) const
{
    if (start < 0)
        start = 0;
    if (start > length)
        start = length;
    if (count > length - start)
        count = length - start;
    cString result;
    if (count > 0)
        result.Assign(data + start, count);
    return result;
}

cString cString::Mid(int start) const
{
    return Mid(start, StrLen() - start);
}

cString cString::Left(int n) const
{
    return Mid(0, n);
}

cString cString::Right(int n) const
{
    return Mid(StrLen() - n, n);
}

void cString::SetLength(int n)
{
    if (n == 0)
    {
        MemFree(data);
        data = nullptr;
        length = 0;
        return;
    }
    // A buffer that already has the size the new length asks for is left as it is: the reallocation
    // would keep the block in place and record the same size, file and line in it again.
    const int bufferSize = BufferSizeFor(n);
    if (data == nullptr || bufferSize != BufferSizeFor(length))
        data = static_cast<char*>(MemRealloc(data, bufferSize, __FILE__, BufferLine));
    length = n;
    data[n] = 0;
}

void cString::Assign(const char* text, int n)
{
    // A text inside the buffer is found again by its offset, since the buffer may move.
    const int offset = Holds(text) ? static_cast<int>(text - data) : -1;
    if (offset >= 0 && n > 0)
    {
        std::memmove(data, data + offset, n);
        SetLength(n);
        return;
    }
    SetLength(n);
    if (n > 0)
        std::memcpy(data, text, n);
}

void cString::Append(const char* text, int n)
{
    if (n == 0)
        return;
    const int offset = Holds(text) ? static_cast<int>(text - data) : -1;
    const int oldLength = length;
    SetLength(oldLength + n);
    std::memcpy(data + oldLength, offset >= 0 ? data + offset : text, n);
}

bool cString::Holds(const char* text) const
{
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    return data != nullptr && address >= begin && address <= begin + static_cast<std::uintptr_t>(length);
}

cString operator+(const cString& left, const cString& right)
{
    cString result(left);
    result += right;
    return result;
}

cString operator+(const cString& left, const char* right)
{
    cString result(left);
    result += right;
    return result;
}

cString operator+(const char* left, const cString& right)
{
    cString result(left);
    result += right;
    return result;
}
