// Localised texts and the character table: the language file's pairs, the table's "char" lines,
// duplicates refused, look-ups and their misses, and the sample language of the data folder.
#include "ScriptTestSupport.h"

#include <map>

namespace
{

using namespace std::string_literals;

// Feeds language files to an interpreter and checks what GetText and GetCharGlyph return and what
// is logged. Load writes the text bytes and table lines, runs LoadLanguage and hands back the
// lines this logged, which also takes them out of the log, so a later check sees only what came
// after. GetText is static, while GetCharGlyph is asked of the object. After changing the files a
// test must call LoadLanguage again before it looks anything up.
class TextDataTest : public ScriptTest
{
protected:
    // Writes both language files and loads them; returns what the load logged.
    std::vector<cLoggedLine> Load(const std::string& textBytes, const Lines& tableLines)
    {
        WriteDataFile("Scripts/lang4.zln", textBytes);
        WriteScript("Scripts/lang4_chars", tableLines);
        interpreter->LoadLanguage();
        return LoggedLines();
    }
};

TEST_F(TextDataTest, LanguageFilePairsIdentifiersWithTexts)
{
    struct Case
    {
        std::string bytes;
        std::map<std::string, std::string> texts;
        Lines absent;
        Lines warnings;
    };
    // Zero bytes part the strings, a run of them counts as one, and the strings pair up in order.
    // So in the fourth row A gets the text "B" instead of an empty one, and y, left without a
    // text, is dropped. The x in the second row counts although no zero byte ends it. The s suffix
    // keeps the zero bytes inside the literals.
    const Case cases[] = {
        {"A\0x\0B\0y\0"s, {{"A", "x"}, {"B", "y"}}, {}, {}},
        {"\0\0A\0\0\0x"s, {{"A", "x"}}, {}, {}},
        {"A\0x\0C\0"s, {{"A", "x"}}, {"C"}, {}},
        {"A\0\0B\0y\0"s, {{"A", "B"}}, {"B", "y"}, {}},
        // Glyph bytes, three-byte glyphs (FF 82 2C is glyph 300) and colour codes are kept as they are.
        {"G\0#Cr\xFF\x82\x2C\x0A!\0"s, {{"G", "#Cr\xFF\x82\x2C\x0A!"}}, {}, {}},
        // A duplicate identifier is refused and the first text stays; no other identifier is taken.
        {"MEDAL_NAME_1\0one\0MEDAL_NAME_1\0again\0MEDAL_NAME_2\0two\0"s, {{"MEDAL_NAME_1", "one"}, {"MEDAL_NAME_2", "two"}},
            {"MEDAL_NAME_3"}, {"Cannot add text 'MEDAL_NAME_1'. Identifier already exists."}},
    };
    for (const Case& c : cases)
    {
        Lines warnings;
        for (const cLoggedLine& line : Load(c.bytes, {}))
        {
            warnings.push_back(line.text);
            EXPECT_EQ(2, line.level);
        }
        EXPECT_EQ(c.warnings, warnings) << c.bytes;
        for (const auto& [identifier, text] : c.texts)
            EXPECT_STREQ(text.c_str(), cInterpreter::GetText(identifier.c_str())) << identifier;
        for (const std::string& identifier : c.absent)
            EXPECT_STREQ("", cInterpreter::GetText(identifier.c_str())) << identifier;
        // Each miss logs one line and a hit logs none, so the count must match the absent
        // identifiers.
        EXPECT_EQ(c.absent.size(), Logged().size());
    }
}

TEST_F(TextDataTest, CharacterTableLines)
{
    // Codes are hexadecimal, glyphs decimal. The line with the lower-case 00e8 does not define
    // 0xE8, 0041 without a glyph gets 32, 65.9 is cut to 65, and a code without an entry gives 0.
    const Lines table = {"char 00E9 233", "char 00e8 232", "char 0041", "char 0042 65.9", "char 0152 300",
        "char 10000 7", "char 0020 32", "char 0020 99"};
    const std::vector<cLoggedLine> logged = Load("", table);
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ("Cannot add character '0020'. Code already exists.", logged[0].text);
    EXPECT_EQ(2, logged[0].level);
    const std::pair<int, int> glyphs[] = {{0xE9, 233}, {0xE8, 0}, {0x41, 32}, {0x42, 65}, {0x152, 300},
        {0x10000, 7}, {0x20, 32}, {0x21, 0}, {0x43, 0}};
    for (const auto& [code, glyph] : glyphs)
        EXPECT_EQ(glyph, interpreter->GetCharGlyph(code)) << std::hex << code;
}

TEST_F(TextDataTest, LookUpsAndMisses)
{
    Load("GUI_OK\0OK\0"s, {});
    EXPECT_STREQ("", cInterpreter::GetText(""));
    EXPECT_EQ(Lines{}, Logged());
    // Asked twice because a repeated miss is logged again.
    for (int call = 0; call < 2; ++call)
        EXPECT_STREQ("", cInterpreter::GetText("GUI_NOPE"));
    const std::vector<cLoggedLine> misses = LoggedLines();
    ASSERT_EQ(2u, misses.size());
    EXPECT_EQ("TextID 'GUI_NOPE' not found", misses[1].text);
    EXPECT_EQ(0, misses[1].level);
    EXPECT_EQ("Interpreter", misses[1].source);

    delete interpreter;
    // Cleared so that nothing later uses the deleted object. The static GetText then returns an
    // empty text and logs nothing.
    interpreter = nullptr;
    EXPECT_STREQ("", cInterpreter::GetText("GUI_OK"));
    EXPECT_EQ(Lines{}, Logged());
}

TEST_F(TextDataTest, MissingLanguageFilesLeaveEmptyLists)
{
    Load("GUI_OK\0OK\0"s, {"char 0041 65"});
    std::filesystem::remove_all(folder + "/Data/Scripts");
    interpreter->LoadLanguage();
    // The character table is tried first, and its absence does not stop the attempt at the texts.
    EXPECT_EQ((Lines{"File 'Scripts/lang4_chars.zsc' not found.", "File 'Scripts/lang4.zln' not found."}), Logged());
    // A failed load still drops the old entries: 'A' had glyph 65 before.
    EXPECT_EQ(0, interpreter->GetCharGlyph('A'));
    EXPECT_STREQ("", cInterpreter::GetText("GUI_OK"));
}

TEST_F(TextDataTest, TheSampleLanguageLoadsThroughTheRealLoaders)
{
    for (const char* file : {"lang4.zln", "lang4_chars.zsc"})
    {
        std::filesystem::create_directories(folder + "/Data/Scripts");
        std::filesystem::copy_file(std::string(ZARN_RUN_DATA) + "/Scripts/" + file,
            folder + "/Data/Scripts/" + file);
    }
    // Loading again replaces the lists: nothing counts as a duplicate.
    for (int load = 0; load < 2; ++load)
    {
        interpreter->LoadLanguage();
        EXPECT_EQ(Lines{}, Logged());
    }
    const std::pair<const char*, const char*> texts[] = {{"GUI_OK", "OK"}, {"GUI_YES", "Yes"}, {"GUI_NO", "No"},
        {"TOOLTIP_WAITRELOAD", "Hatching, please wait"}, {"GUI_WELCOMEX", "Welcome,"}};
    for (const auto& [identifier, text] : texts)
        EXPECT_STREQ(text, cInterpreter::GetText(identifier)) << identifier;
    for (int medal = 1; medal <= 10; ++medal)
    {
        for (const char* kind : {"MEDAL_NAME_", "MEDAL_CAUSE_", "MEDAL_DESC_"})
            EXPECT_GT(cInterpreter::GetText(cString(kind) + cString(medal, -2)).StrLen(), 0) << kind << medal;
    }
    // A miss would have logged a line, so every text above was found under its identifier.
    EXPECT_EQ(Lines{}, Logged());
    const std::pair<int, int> glyphs[] = {{' ', 32}, {'A', 65}, {'~', 126}, {0xE9, 0xE9}, {0x152, 256}, {0x20AC, 258},
        {0x7F, 0}};
    for (const auto& [code, glyph] : glyphs)
        EXPECT_EQ(glyph, interpreter->GetCharGlyph(code)) << std::hex << code;
}

} // namespace
