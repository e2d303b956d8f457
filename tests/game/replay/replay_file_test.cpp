// The replay file's writer and reader: what the writer writes reads back as it was, and damaged or
// foreign files are refused with a message that names the fault, never read in part.
#include "game/replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using replay::sFrame;
using replay::sHeader;
using replay::sInput;
using replay::sReplay;

// Builds sample replays with the writer's own functions, reads them back, then damages the text
// and checks what the reader makes of it. SampleHeader and SampleFile supply the text and Read
// hands it to the reader. The damage replaces exact pieces of text, so the sample values here and
// the lines quoted in the tests below must change together. A frame's inputs stand before the f
// line that finishes it, and an end line closes the file.
sHeader SampleHeader()
{
    sHeader header;
    header.level = "golden_battle";
    // Two lines with CR LF ends. The file stores them as a line count and one marked line each,
    // and the reader must restore the same bytes, line ends included.
    header.profiles[0] = "UnlockBug \"ant\"\r\nName \"Ada\"\r\n";
    header.width = 1920;
    header.height = 1080;
    header.interfaceWidth = 2133;
    // Above 2147483647, the largest signed 32-bit value, but still within 32 unsigned bits, so a
    // detour through a signed int would show.
    header.seed = 4000000000u;
    return header;
}

sInput Input(char kind, int a, int b = 0, const std::string& text = "")
{
    sInput input;
    input.kind = kind;
    input.a = a;
    input.b = b;
    input.text = text;
    return input;
}

// Frames 1..count, 0.02 s each but the third, with the checksum every 100th.
std::string SampleFile(int count, bool closed)
{
    std::string text = replay::HeaderText(SampleHeader());
    for (int step = 1; step <= count; ++step)
    {
        sFrame frame;
        frame.step = step;
        // A step unlike its neighbours shows that each frame keeps its own dt.
        frame.dt = step == 3 ? 0.0166666675f : 0.02f;
        if (step == 2)
        {
            // One input of each kind the tests use, with awkward values among them: a negative
            // coordinate, a code beyond one byte and an empty text. The damage test looks for the
            // m, d and k lines by these numbers.
            frame.inputs = {Input('m', 640, -3), Input('d', 0), Input('u', 2), Input('w', -120), Input('c', 0x263A),
                            Input('k', 57, 1), Input('l', 0, 0, "SpawnEntity ant1 BUG"), Input('e', 0, 0, "")};
            frame.takeOvers = {"ant1", "beetle"};
        }
        frame.hasChecksum = step % replay::ChecksumInterval == 0;
        // Differs from step to step, so a checksum read into the wrong frame would show. Step 100
        // gives 0x0123456789abce53, the digits the damage test looks for.
        frame.checksum = 0x0123456789abcdefull + static_cast<unsigned>(step);
        text += replay::FrameText(frame);
    }
    if (closed)
        text += replay::EndText(count, "won");
    return text;
}

bool Read(const std::string& text, sReplay* out, std::string* problem)
{
    return replay::ReadReplay(text.data(), text.size(), out, problem);
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackExactly)
{
    sReplay file;
    std::string problem;
    ASSERT_TRUE(Read(SampleFile(200, true), &file, &problem)) << problem;
    EXPECT_EQ("golden_battle", file.header.level);
    EXPECT_EQ(SampleHeader().profiles[0], file.header.profiles[0]);
    EXPECT_EQ(2133, file.header.interfaceWidth);
    EXPECT_EQ(4000000000u, file.header.seed);
    ASSERT_EQ(200u, file.frames.size());
    EXPECT_TRUE(file.closed);
    EXPECT_EQ("won", file.endOfMission);
    // Steps count from 1 and the vector from 0, so frames[2] is step 3.
    EXPECT_EQ(0.0166666675f, file.frames[2].dt) << "every step comes back to the bit";
    const sFrame& second = file.frames[1];
    ASSERT_EQ(8u, second.inputs.size());
    EXPECT_EQ('m', second.inputs[0].kind);
    EXPECT_EQ(-3, second.inputs[0].b);
    EXPECT_EQ(0x263A, second.inputs[4].a);
    EXPECT_EQ("SpawnEntity ant1 BUG", second.inputs[6].text);
    EXPECT_EQ("", second.inputs[7].text);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((std::vector<std::string>{"ant1", "beetle"}), second.takeOvers);
    EXPECT_TRUE(file.frames[99].hasChecksum);
    EXPECT_EQ(0x0123456789abcdefull + 100u, file.frames[99].checksum);
    EXPECT_FALSE(file.frames[98].hasChecksum);
}

TEST(ReplayFileTest, TwoPlayersCarryBothProfiles)
{
    sHeader header = SampleHeader();
    header.players = 2;
    header.profiles[1] = "Name \"Bo\"\r\n";
    sReplay file;
    std::string problem;
    // An end line for step 0 right after the header makes a complete replay without frames.
    ASSERT_TRUE(Read(replay::HeaderText(header) + replay::EndText(0, "aborted"), &file, &problem)) << problem;
    EXPECT_EQ(2, file.header.players);
    EXPECT_EQ("Name \"Bo\"\r\n", file.header.profiles[1]);
    EXPECT_TRUE(file.frames.empty());
}

TEST(ReplayFileTest, AFileCutByAKillKeepsItsWholeFrames)
{
    const std::string whole = SampleFile(150, false);
    struct sCase
    {
        const char* what;
        std::string text;
        std::size_t frames;
    };
    const std::string lastFrame = "f 150 0.0199999996\n";
    // A line counts only with its line break, and a frame only with its f line. Dropping the last
    // 4 characters leaves "f 150 0.0199999", which still looks like a frame line, so the missing
    // break alone must cost frame 150. The inputs after it belong to a 151st frame that was never
    // finished and add nothing.
    const sCase cases[] = {
        {"after a frame line", whole, 150},
        {"inside the last frame line", whole.substr(0, whole.size() - 4), 149},
        {"after inputs of an unfinished frame", whole + "m 1 2\nd 0\n", 150},
        {"inside an input line of an unfinished frame", whole + "m 1 2\nd", 150},
    };
    // Guards the second case: if the text ended in anything else, cutting 4 characters might no
    // longer fall inside a frame line.
    ASSERT_EQ(lastFrame, whole.substr(whole.size() - lastFrame.size()));
    for (const sCase& test : cases)
    {
        sReplay file;
        std::string problem;
        ASSERT_TRUE(Read(test.text, &file, &problem)) << test.what << ": " << problem;
        EXPECT_FALSE(file.closed) << test.what;
        EXPECT_EQ(test.frames, file.frames.size()) << test.what;
    }
}

TEST(ReplayFileTest, DamagedAndForeignFilesAreRefusedWithTheirFault)
{
    // Long enough to hold the checksum of step 100 with more frames after it.
    const std::string good = SampleFile(120, true);
    // Changes the first match only. A piece that is not found fails the test with its text, so a
    // changed sample cannot quietly leave a case without its damage.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct sCase
    {
        const char* what;
        std::string text;
        const char* message; // a part of the message
    };
    // Some cases sit just past a limit: 4300000000 is more than 4294967295, the largest 32-bit
    // seed, and key 256 is one above 255. Others keep each line well formed and break only the
    // order or the count, such as an end line that says 119 after 120 frames.
    const sCase cases[] = {
        {"empty", "", "The file is not a replay."},
        {"another file", "UnlockBug \"ant\"\r\n", "The file is not a replay."},
        {"another version", replaced("MoltaraReplay 1\n", "MoltaraReplay 2\n"), "another format (version 2)"},
        {"no level", replaced("level golden_battle\n", ""), "line 2: the level is missing"},
        {"a profile shorter than said", replaced("profile 0 2\n", "profile 0 9\n"), "a line of the profile is missing"},
        {"no profile", replaced("profile 0 2\n| UnlockBug \"ant\"\n| Name \"Ada\"\n", ""), "the profile is missing"},
        {"a screen without its interface width", replaced("screen 1920 1080 2133\n", "screen 1920 1080\n"),
         "the screen line is wrong"},
        {"two players with one profile", replaced("players 1\n", "players 2\n"), "the players line is wrong"},
        {"no editor line", replaced("editor 0\n", ""), "the editor line is wrong"},
        {"a pointer without its y", replaced("pointer 512 384\n", "pointer 512\n"), "the pointer line is wrong"},
        {"a seed beyond 32 bits", replaced("seed 4000000000\n", "seed 4300000000\n"), "the seed line is wrong"},
        {"a frame left out", replaced("f 7 0.0199999996\n", ""), "the frames are out of order"},
        {"frames swapped", replaced("f 7 0.0199999996\nf 8 0.0199999996\n", "f 8 0.0199999996\nf 7 0.0199999996\n"),
         "the frames are out of order"},
        {"a negative step", replaced("f 9 0.0199999996\n", "f 9 -0.02\n"), "a frame line is wrong"},
        {"a step that is no number", replaced("f 9 0.0199999996\n", "f 9 nan\n"), "a frame line is wrong"},
        {"a checksum moved", replaced("f 100 ", "s 0000000000000001\nf 100 "), "a checksum line is wrong"},
        {"a checksum in a frame of its own", replaced("f 7 0.0199999996\n", "s 0123456789abcdef\nf 7 0.0199999996\n"),
         "a checksum is missing or out of its place"},
        {"a checksum of 15 digits", replaced("s 0123456789abce53\n", "s 123456789abce53\n"),
         "a checksum line is wrong"},
        {"a key beyond the keyboard", replaced("k 57 1\n", "k 256 1\n"), "a key line is wrong"},
        {"a button that does not exist", replaced("d 0\n", "d 7\n"), "a button line is wrong"},
        {"a pointer line with a word too many", replaced("m 640 -3\n", "m 640 -3 1\n"), "a pointer line is wrong"},
        {"an unknown line", replaced("f 5 ", "x 1\nf 5 "), "the line is not part of a replay"},
        {"an end line with the wrong steps", replaced("end 120 won\n", "end 119 won\n"),
         "the end line does not close the last frame"},
        {"an unknown end", replaced("end 120 won\n", "end 120 drawn\n"), "the end line is wrong"},
        {"lines after the end", good + "f 121 0.02\n", "lines follow the end line"},
        {"a line beyond any length", replaced("f 5 ", "l " + std::string(5000, 'a') + "\nf 5 "), "too long"},
    };
    for (const sCase& test : cases)
    {
        sReplay file;
        std::string problem;
        EXPECT_FALSE(Read(test.text, &file, &problem)) << test.what;
        EXPECT_NE(std::string::npos, problem.find(test.message)) << test.what << ": " << problem;
        // A refusal must leave no frames behind, even when the fault comes in the end line after
        // 120 good ones.
        EXPECT_TRUE(file.frames.empty()) << test.what;
    }
}

} // namespace
