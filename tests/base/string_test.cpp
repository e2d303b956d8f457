// Strings: number formats, clamped sub-strings, comparison and the buffer rules that keep short strings
// in one block of the memory manager.
#include "base/String.h"

#include "base/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

TEST(StringTest, EmptyStringHasNoBufferAndReadsAsEmptyText)
{
    cString empty("");
    EXPECT_EQ(0, empty.StrLen());
    // EXPECT_STREQ tells a null pointer from an empty text, so this also shows that the conversion
    // gives a readable text.
    EXPECT_STREQ("", empty);
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(empty == "a");
    EXPECT_TRUE(empty == cString());

    // Appending nothing must leave the string usable; the next append then gives it its first
    // character.
    empty += "";
    EXPECT_STREQ("", empty);
    empty += "x";
    EXPECT_STREQ("x", empty);
    empty = "";
    EXPECT_EQ(0, empty.StrLen());
}

TEST(StringTest, IntegerWidths)
{
    struct Case
    {
        int value;
        int width;
        const char* expected;
    };
    // A negative width pads with zeros, a positive one with spaces, and the sign counts towards
    // it: -7 at width -3 gives "-07". A longer number is not cut, as 12345 shows. The smallest int
    // is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {7, -3, "007"}, {7, 3, "  7"}, {7, 0, "7"}, {-7, -3, "-07"}, {1, -2, "01"}, {1, 1, "1"},
        {12345, -3, "12345"}, {-2147483647 - 1, 0, "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, cString(c.value, c.width)) << c.value << " width " << c.width;
}

TEST(StringTest, FloatWidthsAndPrecisions)
{
    struct Case
    {
        float value;
        int width;
        int precision;
        const char* expected;
    };
    // The width is the least total length, sign and point included: -0.125 has six characters and
    // gets two spaces to reach 8. The values are exact in binary, so no digit depends on rounding.
    const Case cases[] = {
        {0.5f, 0, 10, "0.5000000000"}, {1.25f, 0, 2, "1.25"}, {14.0f, 1, 2, "14.00"},
        {211.0f, 1, 2, "211.00"}, {-0.125f, 8, 3, "  -0.125"}, {2.0f, 1, 3, "2.000"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, cString(c.value, c.width, c.precision)) << c.value;
}

TEST(StringTest, WideFormatsStopAt255Characters)
{
    EXPECT_EQ(255, cString(1, -400).StrLen());
    char buffer[FormatBufferSize];
    FormatBuffer(buffer, "%300s", "x");
    // The std::string reads up to the first zero byte, so the length also shows that the cut text
    // is terminated.
    EXPECT_EQ(255u, std::string(buffer).size());
}

// A comma locale made for the test alone (from a one-category source, so no installed locale is
// needed) shows that numbers keep their '.' when the process switches its locale.
TEST(StringTest, NumbersIgnoreTheProcessLocale)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/zarn-locale-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string source = std::string(folder) + "/comma.src";
    FILE* file = std::fopen(source.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n", file);
    std::fclose(file);
    // The -c option makes localedef write its output despite warnings, which a source with a
    // single category brings.
    const std::string command = "localedef -c -i " + source + " -f UTF-8 " + folder + "/comma >/dev/null 2>&1";
    // Only -1, a command that could not be started, counts as failure here; whether the locale is
    // usable is decided by setlocale.
    const int built = std::system(command.c_str());
    // The C library looks for locales in this folder, so it must be set before the setlocale call.
    setenv("LOCPATH", folder, 1);
    const bool switched = built != -1 && std::setlocale(LC_NUMERIC, "comma") != nullptr;

    char buffer[FormatBufferSize];
    // Both texts are made while the comma locale is in force and are checked only after it has
    // been put back.
    FormatBuffer(buffer, "%.2f", 0.5);
    const std::string formatted = buffer;
    const cString fromConstructor(0.5f, 0, 10);

    // The locale belongs to the whole process, so it is restored before the skip below can leave
    // the test.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    std::system((std::string("rm -rf ") + folder).c_str());
    // Without the comma locale the checks would pass without showing anything, so the test is
    // skipped instead.
    if (!switched)
        GTEST_SKIP() << "no comma locale could be made";
    EXPECT_EQ("0.50", formatted);
    EXPECT_STREQ("0.5000000000", fromConstructor);
}

TEST(StringTest, SubStringsAreClampedToTheString)
{
    const cString text("abcd");
    struct Case
    {
        int start;
        int count;
        const char* expected;
    };
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) gives "abc", not "a". A
    // start at or past the end, or a negative count, gives an empty text.
    const Case midCases[] = {
        {1, 2, "bc"}, {0, 0, ""}, {0, 4, "abcd"}, {2, 10, "cd"}, {-2, 3, "abc"}, {4, 1, ""}, {9, 2, ""},
        {1, -1, ""}, {-5, 100, "abcd"},
    };
    for (const Case& c : midCases)
        EXPECT_STREQ(c.expected, text.Mid(c.start, c.count)) << "Mid(" << c.start << ", " << c.count << ")";

    EXPECT_STREQ("cd", text.Mid(2));
    EXPECT_STREQ("", text.Mid(7));
    EXPECT_STREQ("abcd", text.Mid(-1));
    EXPECT_STREQ("ab", text.Left(2));
    EXPECT_STREQ("abcd", text.Left(10));
    EXPECT_STREQ("", text.Left(-1));
    EXPECT_STREQ("cd", text.Right(2));
    EXPECT_STREQ("abcd", text.Right(10));
    EXPECT_STREQ("", text.Right(-1));
    EXPECT_STREQ("", cString().Mid(0, 3));
}

TEST(StringTest, ComparisonIsByLengthThenBytes)
{
    EXPECT_TRUE(cString("abc") == cString("abc"));
    EXPECT_FALSE(cString("ab") == cString("abc"));
    EXPECT_FALSE(cString("Abc") == "abc");
    EXPECT_TRUE(cString("abc") != "abd");
    EXPECT_FALSE(cString("abc") != "abc");

    cString grown("abc");
    // The two added characters at 3 and 4 are left unchecked; only the old text and the zero byte
    // at the new length are relied on.
    grown.Resize(5);
    EXPECT_STREQ("abc", grown.Left(3));
    EXPECT_EQ(0, grown[5]);
    cString resized("abcdef");
    resized.Resize(2);
    EXPECT_STREQ("ab", resized);
    // Comparison must use the new length 2, not the six characters the string held before.
    EXPECT_TRUE(resized == cString("ab"));
    resized.Resize(0);
    EXPECT_STREQ("", resized);
}

TEST(StringTest, BuildingCopiesAndAppends)
{
    cString a("Zarn");
    const cString b(" Engine");
    EXPECT_STREQ("Zarn Engine", a + b);
    EXPECT_STREQ("Zarn [", a + " [");
    EXPECT_STREQ("@Zarn", "@" + a);

    a += '!';
    EXPECT_STREQ("Zarn!", a);
    // The source is also the target here, so its text must not be released before it has been
    // read.
    a = a;
    EXPECT_STREQ("Zarn!", a);

    // Texts taken from the string's own buffer survive the buffer moving.
    cString grow("0123456789012345678901234567890123456789012345678901234567890");
    // The 61 characters become 122, more than a 64-byte block holds, while the appended text still
    // lies in the old buffer. Left(71) covers the seam: the first 61 characters, then ten of the
    // second copy.
    grow += grow;
    EXPECT_EQ(122, grow.StrLen());
    EXPECT_STREQ("01234567890123456789012345678901234567890123456789012345678900123456789", grow.Left(71));
    // The source points 120 characters into the string's own 122, so its last two must be read
    // before they are overwritten.
    grow = static_cast<const char*>(grow) + 120;
    EXPECT_STREQ("90", grow);

    cString copy(grow);
    // The copy has a text of its own, so appending to it leaves the original unchanged.
    copy += "x";
    EXPECT_STREQ("90", grow);
    EXPECT_STREQ("90x", copy);

    // A counted copy stops at a zero byte among the bytes it is given, as a text does.
    EXPECT_TRUE(cString("abcdef", 3) == cString("abc"));
    EXPECT_TRUE(cString("ab\0cd", 5) == cString("ab"));
    EXPECT_EQ(0, cString("abc", 0).StrLen());
}

// Every string up to 63 characters fits the 64-byte block of its first allocation, so it never moves.
TEST(StringTest, ShortStringsKeepTheirBlock)
{
#if ZARN_SYSTEM_ALLOCATOR
    GTEST_SKIP() << "the system allocator moves blocks as it likes";
#endif
    cString text("a");
    const char* first = text;
    // Starting from one character, 62 appends reach 63; with the closing zero byte the block's 64
    // bytes are then full.
    for (int i = 1; i < 63; ++i)
        text += 'b';
    EXPECT_EQ(63, text.StrLen());
    EXPECT_EQ(first, static_cast<const char*>(text));
    EXPECT_EQ(0, text[63]);

    // Whatever the way a length is reached, the block records max(length, 40) + 1 bytes.
    cString changing;
    // The lengths rise, fall and repeat, so growing, shrinking and equal sizes are each tried.
    // Lengths 40 and 41 lie on either side of the minimum: they record 41 and 42 bytes, and length
    // 10 also records 41.
    for (const int length : {10, 45, 20, 30, 63, 50, 50, 41, 40, 1})
    {
        // The temporary std::string lives until the end of this statement, so the string must have
        // its own copy by then.
        changing = std::string(length, 'c').c_str();
        cMemoryBlockInfo info;
        // A fatal check, because the fields of info are meaningful only when the block was found.
        ASSERT_TRUE(MemGetBlockInfo(static_cast<const char*>(changing), &info));
        EXPECT_EQ(std::max(length, 40) + 1, info.size) << length;
        EXPECT_EQ(100, info.line) << length;
    }
}

} // namespace
