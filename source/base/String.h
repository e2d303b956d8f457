// The engine's one text type: a zero-terminated byte buffer and a length, with no spare capacity and
// no sharing. Every change of length reallocates the buffer through the memory manager to
// max(length, 40) + 1 bytes, so short strings all live in the manager's 64-byte class and keep their
// block while they stay below 64 characters; a change that leaves that size as it was (among lengths
// 1 to 40, or to the same length) keeps the block and its record without calling the manager at all.
// An empty string has no buffer and reads as "".
// Texts are bytes; comparisons are case-sensitive and unsigned. A string has no lock: one user at a time.
#pragma once

// Size of the work area of FormatBuffer and of the number constructors: results have at most 255 bytes.
constexpr int FormatBufferSize = 256;

// printf-style formatting into a caller's buffer of FormatBufferSize bytes. The text is cut at 255
// bytes and always terminated. Numbers use the C conventions (a '.' decimal point) whatever locale the
// process has set.
void FormatBuffer(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

class cString
{
public:
    cString();
    cString(const char* text);
    cString(const cString& other);
    // A copy of text up to its first zero byte or its count-th byte, whichever comes first.
    cString(const char* text, int count);
    // The decimal text of value. width < 0: zero-padded to -width digits ("%03d"); width > 0:
    // right-aligned in width places with blanks ("%3d"); 0: the plain number.
    cString(int value, int width);
    // The fixed-point text of value with at least width places and precision decimals ("%W.Pf"):
    // (0.5f, 0, 10) gives "0.5000000000".
    cString(float value, int width, int precision);
    ~cString();

    // For a string that lives on the heap: releases its buffer and the string itself.
    void Delete();

    cString& operator=(const char* text);
    cString& operator=(const cString& other);
    cString& operator+=(const char* text);
    cString& operator+=(char character);

    // Gives the string n characters, keeping the first ones; the new tail is undefined until written.
    // n of 0 or less empties it.
    void Resize(int n);

    operator const char*() const { return data != nullptr ? data : ""; }
    // The length up to the first zero byte (after a Resize this may differ from the length given).
    int StrLen() const;
    // The length given, kept with the string: no byte of it is read.
    int GetLength() const { return length; }

    bool operator==(const cString& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

    // count characters from start. Both are clamped to the string: a start past the end or a count
    // of 0 or less gives an empty string, and a count past the end stops at the end.
    cString Mid(int start, int count) const;
    // From start to the end.
    cString Mid(int start) const;
    cString Left(int n) const;
    cString Right(int n) const;

private:
    // Gives the buffer room for n characters and writes the terminator at n; 0 releases it.
    void SetLength(int n);
    // Replaces the content with n bytes from text, which may lie inside this string's own buffer.
    void Assign(const char* text, int n);
    // Appends n bytes from text, which may lie inside this string's own buffer.
    void Append(const char* text, int n);
    // Whether text points into this string's own buffer.
    bool Holds(const char* text) const;

    char* data;
    int length;
};

cString operator+(const cString& left, const cString& right);
cString operator+(const cString& left, const char* right);
cString operator+(const char* left, const cString& right);
// A character would otherwise turn this into pointer arithmetic on the text; append it with +=.
cString operator+(const cString& left, char right) = delete;
