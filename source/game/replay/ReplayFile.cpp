// The replay file's reader and the writer's lines. The reader goes through the bytes once, line by
// line, and checks every line against the format before anything is played; a problem names the
// line it was found on.
#include "game/replay/ReplayFile.h"

#include <cerrno>
#include <cstdarg>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace replay
{

namespace
{

// Counted without the line end. The session cuts console text to 4000 characters, which leaves
// room for the "l " in front of it.
constexpr std::size_t MaxLineLength = 4096;
constexpr int MaxProfileLines = 100000;
constexpr int MaxScreenSide = 16384;
constexpr int MaxCoordinate = 1000000;
constexpr float MaxStep = 10.0f;
const char* const MissionEnds[] = {"won", "lost", "aborted", "saved"};

// The file's whole lines, each without its line end ("\n" or "\r\n"); a last line without one is
// left out, as the part of a frame a kill cut off.
std::vector<std::string> WholeLines(const char* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] != '\n')
            continue;
        std::size_t end = i;
        // An empty line has end equal to start; without that test the byte looked at would belong
        // to the line before, or lie ahead of the data.
        if (end > start && data[end - 1] == '\r')
            --end;
        lines.emplace_back(data + start, end - start);
        start = i + 1;
    }
    return lines;
}

// The words of a line, split at single spaces.
std::vector<std::string> Words(const std::string& line)
{
    // There is at least one word: an empty line gives one empty word, so callers read words[0]
    // without a test. Two spaces in a row give an empty word between them, which upsets the word
    // count the callers check.
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t space = line.find(' ', start);
        words.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos)
            return words;
        start = space + 1;
    }
}

// Takes a whole decimal number from low to high. The target is written on success alone, so a
// refused word leaves the field as it was.
bool ToInt(const std::string& word, long low, long high, int* out)
{
    if (word.empty() || word.size() > 12)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, hence the reset. The test of
    // *end refuses "12a" and a lone "-", and the range is tested on the long, before the cast to
    // int could cut it.
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// Signs are refused before the parse, which also keeps out "-0", a value the range test would let
// through. strtof accepts "inf" and "nan"; isfinite turns them away.
bool ToStep(const std::string& word, float* out)
{
    if (word.empty() || word.size() > 32 || word[0] == '-' || word[0] == '+')
        return false;
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value) || value < 0.0f || value > MaxStep)
        return false;
    *out = value;
    return true;
}

// Takes the form ChecksumText writes: exactly 16 digits, letters in lower case.
bool ToChecksum(const std::string& word, std::uint64_t* out)
{
    if (word.size() != 16)
        return false;
    std::uint64_t value = 0;
    for (char c : word)
    {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        // A digit adds four bits, so sixteen of them fill the 64 bits without overflow. Fourteen
        // zeros and "ff" give 15 * 16 + 15 = 255.
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    *out = value;
    return true;
}

// The reader's walk over the lines, with the number of the line it is at for the messages.
class cReader
{
public:
    // The reader owns the lines; target and message stay the caller's and must outlive it.
    cReader(std::vector<std::string> fileLines, sReplay* target, std::string* message)
        : lines(std::move(fileLines)), out(target), problem(message)
    {
    }

    // The three parts share the position: ReadTag and ReadHeader leave it on the first line they
    // did not take, and a failure keeps the later parts from running.
    bool Read()
    {
        return ReadTag() && ReadHeader() && ReadFrames();
    }

private:
    bool Fail(const char* what)
    {
        char text[256];
        std::snprintf(text, sizeof(text), "The replay is damaged at line %d: %s.", static_cast<int>(at + 1), what);
        *problem = text;
        return false;
    }

    bool More() const { return at < lines.size(); }

    // The next line split into its keyword and the rest, or false at the file's end.
    bool Next(std::vector<std::string>* words)
    {
        if (!More())
            return false;
        // An overlong line gives false just as the file's end does. The position does not move in
        // this method: callers step on once they have accepted the line, so that Fail names the
        // right one.
        if (lines[at].size() > MaxLineLength)
            return false;
        *words = Words(lines[at]);
        return true;
    }

    // Has messages of its own, without a line number, since a wrong tag or version concerns the
    // file as a whole. An empty file has no lines and counts as no replay.
    bool ReadTag()
    {
        std::vector<std::string> words;
        if (!Next(&words) || words.size() != 2 || words[0] != FileTag)
        {
            *problem = "The file is not a replay.";
            return false;
        }
        int version = 0;
        if (!ToInt(words[1], 1, 1000000, &version) || version != FormatVersion)
        {
            *problem = "The replay was written in another format (version " + words[1] + "), not " +
                       std::to_string(FormatVersion) + ".";
            return false;
        }
        ++at;
        return true;
    }

    // Takes the lines in the order HeaderText writes them; a missing or swapped line ends the
    // reading. Numbers go straight into the header, so a failed read can leave it partly filled.
    bool ReadHeader()
    {
        sHeader& header = out->header;
        std::vector<std::string> words;
        if (!Next(&words) || words.size() != 2 || words[0] != "level" || words[1].empty())
            return Fail("the level is missing");
        header.level = words[1];
        ++at;
        // Marks the slots already seen: a slot given twice is refused, and slot 1 is compared with
        // the player count further down.
        bool profileOf[2] = {false, false};
        while (Next(&words) && words[0] == "profile")
        {
            int slot = 0;
            int count = 0;
            if (words.size() != 3 || !ToInt(words[1], 0, 1, &slot) || !ToInt(words[2], 0, MaxProfileLines, &count) ||
                profileOf[slot])
                return Fail("a profile line is wrong");
            profileOf[slot] = true;
            ++at;
            // The position moves along with i and ends on the line after the profile, where the
            // outer loop looks for another one. A count of 0 is accepted and leaves the text
            // empty.
            for (int i = 0; i < count; ++i, ++at)
            {
                // The mark keeps profile text apart from the format's own lines: a profile line
                // "seed 5" stands in the file as "| seed 5".
                if (!More() || lines[at].compare(0, 2, "| ") != 0)
                    return Fail("a line of the profile is missing");
                // WholeLines took the line ends off; they come back as "\r\n", whichever kind the
                // recorded profile had.
                header.profiles[slot] += lines[at].substr(2) + "\r\n";
            }
        }
        if (!profileOf[0])
            return Fail("the profile is missing");
        if (!Next(&words) || words.size() != 4 || words[0] != "screen" ||
            !ToInt(words[1], 1, MaxScreenSide, &header.width) || !ToInt(words[2], 1, MaxScreenSide, &header.height) ||
            !ToInt(words[3], 1, MaxScreenSide, &header.interfaceWidth))
            return Fail("the screen line is wrong");
        ++at;
        // A profile for slot 1 must be there exactly when there are two players.
        if (!Next(&words) || words.size() != 2 || words[0] != "players" || !ToInt(words[1], 1, 2, &header.players) ||
            profileOf[1] != (header.players == 2))
            return Fail("the players line is wrong");
        ++at;
        int editor = 0;
        if (!Next(&words) || words.size() != 2 || words[0] != "editor" || !ToInt(words[1], 0, 1, &editor))
            return Fail("the editor line is wrong");
        header.insideEditor = editor == 1;
        ++at;
        if (!Next(&words) || words.size() != 3 || words[0] != "pointer" ||
            !ToInt(words[1], -MaxCoordinate, MaxCoordinate, &header.pointerX) ||
            !ToInt(words[2], -MaxCoordinate, MaxCoordinate, &header.pointerY))
            return Fail("the pointer line is wrong");
        ++at;
        // The largest seed, 4294967295, has ten digits.
        if (!Next(&words) || words.size() != 2 || words[0] != "seed" || words[1].size() > 10)
            return Fail("the seed line is wrong");
        char* end = nullptr;
        // strtoull accepts a minus and wraps the value around, so the sign is tested apart. An
        // empty word would pass the test of *end and needs its own. The limit is checked on the
        // wide value, before the cast.
        const unsigned long long value = std::strtoull(words[1].c_str(), &end, 10);
        if (words[1].empty() || *end != '\0' || words[1][0] == '-' || value > 0xFFFFFFFFull)
            return Fail("the seed line is wrong");
        header.seed = static_cast<std::uint32_t>(value);
        ++at;
        return true;
    }

    // Expects the current line already split, with a key of one character. The replay relies on
    // these ranges: a key code, for one, becomes an index into the 256 key states in
    // cSession::TakeKeys.
    bool ReadInput(const std::vector<std::string>& words, sFrame* block)
    {
        sInput input;
        input.kind = words[0][0];
        const std::string& line = lines[at];
        switch (input.kind)
        {
        case 'm':
            if (words.size() != 3 || !ToInt(words[1], -MaxCoordinate, MaxCoordinate, &input.a) ||
                !ToInt(words[2], -MaxCoordinate, MaxCoordinate, &input.b))
                return Fail("a pointer line is wrong");
            break;
        case 'd':
        case 'u':
            if (words.size() != 2 || !ToInt(words[1], 0, 2, &input.a))
                return Fail("a button line is wrong");
            break;
        case 'w':
            if (words.size() != 2 || !ToInt(words[1], -MaxCoordinate, MaxCoordinate, &input.a))
                return Fail("a wheel line is wrong");
            break;
        case 'c':
            if (words.size() != 2 || !ToInt(words[1], 1, 0xFFFF, &input.a))
                return Fail("a character line is wrong");
            break;
        case 'k':
            if (words.size() != 3 || !ToInt(words[1], 0, 255, &input.a) || !ToInt(words[2], 0, 1, &input.b))
                return Fail("a key line is wrong");
            break;
        case 'l':
        case 'e':
            // The text may hold spaces, so it is cut from the raw line behind "l " or "e " instead
            // of being put together from the words. Nothing behind the letter gives an empty text.
            input.text = line.size() > 2 ? line.substr(2) : std::string();
            break;
        default:
            // strchr also finds the zero byte that ends its list of letters, so a line of one zero
            // byte comes this far and is refused here.
            return Fail("the line is not part of a replay");
        }
        block->inputs.push_back(input);
        return true;
    }

    bool ReadFrames()
    {
        // Gathers the lines of one frame until its frame line moves it into the replay and a fresh
        // block takes its place.
        sFrame block;
        std::vector<std::string> words;
        for (; More(); ++at)
        {
            if (!Next(&words))
                return Fail("the line is too long");
            const std::string& key = words[0];
            if (key.size() == 1 && std::strchr("mduwckle", key[0]) != nullptr)
            {
                if (!ReadInput(words, &block))
                    return false;
            }
            else if (key == "t")
            {
                if (words.size() != 2 || words[1].empty())
                    return Fail("a kind line is wrong");
                // The order of the names is kept, because cSession::TakesOverKind hands them out
                // one after the other.
                block.takeOvers.push_back(words[1]);
            }
            else if (key == "s")
            {
                if (words.size() != 2 || block.hasChecksum || !ToChecksum(words[1], &block.checksum))
                    return Fail("a checksum line is wrong");
                block.hasChecksum = true;
            }
            else if (key == "f")
            {
                // Steps run from 1 without a gap, so step n is frames[n - 1]; the session indexes
                // the frames by this rule.
                const int expected = static_cast<int>(out->frames.size()) + 1;
                if (words.size() != 3 || !ToInt(words[1], 1, 0x7FFFFFFF, &block.step) || !ToStep(words[2], &block.dt))
                    return Fail("a frame line is wrong");
                if (block.step != expected)
                    return Fail("the frames are out of order");
                // Checked both ways: step 200 without a checksum fails, and so does step 201 with
                // one.
                if (block.hasChecksum != (block.step % ChecksumInterval == 0))
                    return Fail("a checksum is missing or out of its place");
                out->frames.push_back(std::move(block));
                block = sFrame();
            }
            else if (key == "end")
            {
                int steps = 0;
                bool known = false;
                for (const char* end : MissionEnds)
                    known = known || (words.size() == 3 && words[2] == end);
                if (words.size() != 3 || !ToInt(words[1], 0, 0x7FFFFFFF, &steps) || !known)
                    return Fail("the end line is wrong");
                // "end 1500 won" needs exactly 1500 frames before it and an empty block, that is,
                // no lines left over after the last frame line.
                if (steps != static_cast<int>(out->frames.size()) || !block.inputs.empty() ||
                    !block.takeOvers.empty() || block.hasChecksum)
                    return Fail("the end line does not close the last frame");
                if (at + 1 != lines.size())
                    return Fail("lines follow the end line");
                out->closed = true;
                out->endOfMission = words[2];
            }
            else
            {
                return Fail("the line is not part of a replay");
            }
        }
        // Lines after the last frame line belong to a frame that was never finished.
        return true;
    }

    std::vector<std::string> lines;
    std::size_t at = 0;
    sReplay* out;
    std::string* problem;
};

// Lets the compiler check the arguments (from the third on) against the format (the second). It is
// declared apart because GCC does not take the attribute behind the head of a definition.
void AppendFormatted(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Text beyond 127 characters is cut, so this serves for lines of numbers; level names, profile
// lines and console text are appended directly by the callers.
void AppendFormatted(std::string* text, const char* format, ...)
{
    char line[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    *text += line;
}

// The profile's lines, each after "| ", line ends of either kind taken off.
void AppendProfile(std::string* text, int slot, const std::string& profile)
{
    // WholeLines leaves out a last line without a line end, but a profile may have one, so the
    // rest after the last "\n" is added by hand. "a\r\nb" becomes "profile 0 2", "| a" and "| b".
    std::vector<std::string> lines = WholeLines(profile.data(), profile.size());
    const std::size_t lastEnd = profile.rfind('\n');
    const std::size_t restStart = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    if (restStart < profile.size())
        lines.push_back(profile.substr(restStart));
    // The count goes first, since the reader takes exactly that many lines as profile text.
    AppendFormatted(text, "profile %d %d\n", slot, static_cast<int>(lines.size()));
    for (const std::string& line : lines)
        *text += "| " + line + "\n";
}

} // namespace

// After a failure the header may hold what was read up to the bad line; the frames are emptied so
// that no part of the mission is played.
bool ReadReplay(const char* data, std::size_t size, sReplay* out, std::string* problem)
{
    *out = sReplay();
    cReader reader(WholeLines(data, size), out, problem);
    if (reader.Read())
        return true;
    out->frames.clear();
    return false;
}

// The order of lines must stay that of ReadHeader. The test of slot against 2 guards the array of
// two profiles.
std::string HeaderText(const sHeader& header)
{
    std::string text = std::string(FileTag) + " " + std::to_string(FormatVersion) + "\n";
    text += "level " + header.level + "\n";
    for (int slot = 0; slot < header.players && slot < 2; ++slot)
        AppendProfile(&text, slot, header.profiles[slot]);
    AppendFormatted(&text, "screen %d %d %d\n", header.width, header.height, header.interfaceWidth);
    AppendFormatted(&text, "players %d\n", header.players);
    AppendFormatted(&text, "editor %d\n", header.insideEditor ? 1 : 0);
    AppendFormatted(&text, "pointer %d %d\n", header.pointerX, header.pointerY);
    AppendFormatted(&text, "seed %" PRIu32 "\n", header.seed);
    return text;
}

// The frame line must come last, because ReadFrames closes the block there. A step of 0.02 is
// written as 0.0199999996, which reads back as the same float.
std::string FrameText(const sFrame& frame)
{
    std::string text;
    for (const sInput& input : frame.inputs)
    {
        switch (input.kind)
        {
        case 'm':
        case 'k':
            AppendFormatted(&text, "%c %d %d\n", input.kind, input.a, input.b);
            break;
        case 'l':
        case 'e':
            text += std::string(1, input.kind) + " " + input.text + "\n";
            break;
        // The kinds d, u, w and c carry one number, in a.
        default:
            AppendFormatted(&text, "%c %d\n", input.kind, input.a);
            break;
        }
    }
    for (const std::string& name : frame.takeOvers)
        text += "t " + name + "\n";
    if (frame.hasChecksum)
        text += "s " + ChecksumText(frame.checksum) + "\n";
    // Nine digits give every float back exactly.
    AppendFormatted(&text, "f %d %.9g\n", frame.step, static_cast<double>(frame.dt));
    return text;
}

// ReadFrames refuses the file unless steps equals the number of frame blocks before this line.
std::string EndText(int steps, const std::string& endOfMission)
{
    return "end " + std::to_string(steps) + " " + endOfMission + "\n";
}

// Filled up with zeros, as ToChecksum refuses a word of another length: 255 becomes
// "00000000000000ff".
std::string ChecksumText(std::uint64_t checksum)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%016" PRIx64, checksum);
    return text;
}

} // namespace replay
