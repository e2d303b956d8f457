// Name checks and whole-file writes for the game's profiles, configuration and saves.
#include "game/UserFiles.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Module.h"

#include <cstring>
#include <vector>

namespace game
{

// At least one digit must follow the prefix: "profile0" and "profile007" pass, "profile" and
// "profile1a" do not. The number of digits is not limited, so a passing stem may hold a number too
// large for an int.
bool IsProfileStem(const cString& stem)
{
    static const char Prefix[] = "profile";
    const int prefixLength = static_cast<int>(sizeof(Prefix)) - 1;
    const char* text = stem;
    const int length = stem.StrLen();
    if (length <= prefixLength || std::strncmp(text, Prefix, prefixLength) != 0)
        return false;
    for (int i = prefixLength; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

bool AcceptProfileStem(const cModule& module, const char* action, const cString& stem)
{
    if (IsProfileStem(stem))
        return true;
    module.Log(cString("Cannot ") + action + " profile '" + stem + "'. A profile is named \"profile\" and a number.", 2);
    return false;
}

// Judges the text alone, without looking at the disk. An empty name passes, and so does "a..b",
// since only a component that is exactly ".." is refused; a colon is refused anywhere, which
// covers drive prefixes such as "C:".
bool StaysInFolder(const cString& name)
{
    const char* text = name;
    if (text[0] == '/' || text[0] == '\\')
        return false;
    if (std::strchr(text, ':') != nullptr)
        return false;
    // Each component between separators must not be "..".
    const char* start = text;
    for (const char* c = text;; ++c)
    {
        // The terminator counts as a separator, so the last component is checked too: "maps/.." is
        // refused at the end of the string.
        if (*c == '/' || *c == '\\' || *c == '\0')
        {
            if (c - start == 2 && start[0] == '.' && start[1] == '.')
                return false;
            if (*c == '\0')
                return true;
            start = c + 1;
        }
    }
}

bool AcceptFolderName(const cModule& module, const char* action, const char* kind, const cString& name)
{
    if (StaysInFolder(name))
        return true;
    module.Log(cString("Cannot ") + action + " " + kind + " '" + name + "'. The name leads out of its folder.", 2);
    return false;
}

// Quotes and line breaks would end a quoted script argument or its line early, so they are
// dropped, not escaped: "O'Neil" becomes "ONeil". A name made only of such characters comes back
// empty.
cString CleanName(const cString& name)
{
    cString clean;
    for (const char* c = name; *c != '\0'; ++c)
    {
        if (*c != '"' && *c != '\'' && *c != '\n' && *c != '\r')
            clean += *c;
    }
    return clean;
}

bool FileExists(const cString& path)
{
    if (g_fileSystem == nullptr)
        return false;
    cFS_File* file = g_fileSystem->Open(path);
    const bool exists = file->Exists();
    g_fileSystem->CloseFile(file);
    return exists;
}

bool WriteTextFile(const cString& path, const cString& text)
{
    if (g_fileSystem == nullptr)
        return false;
    cFS_File* file = g_fileSystem->Open(path);
    file->Free();
    const bool written = file->Write(static_cast<const char*>(text), text.StrLen());
    // Closed before the results are combined, so a failed write still releases the file, and a
    // failed close counts as a failed write.
    const bool closed = g_fileSystem->CloseFile(file);
    return written && closed;
}

namespace
{

std::vector<char> BytesOf(cFS_File* file)
{
    std::vector<char> bytes(static_cast<std::size_t>(file->GetSize()));
    if (!bytes.empty())
        file->ReadAt(0, bytes.data(), file->GetSize());
    return bytes;
}

// The name after the last separator.
cString LeafOf(const cString& path)
{
    const char* text = path;
    const char* leaf = text;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == '\\' || *c == '/')
            leaf = c + 1;
    }
    return leaf;
}

} // namespace

// Shared by SaveNumberLine and SaveNumberOf, so the written and the expected text stay the same.
const char SaveNumberProperty[] = "Save_Number";

cString SaveNumberLine(int number)
{
    return cString("sp \"") + SaveNumberProperty + "\" " + cString(number, 0) + "\r\n";
}

// Returns 0 for anything but an exact closing line with a number from 1 to LastSaveNumber; callers
// take 0 as "no valid number".
int SaveNumberOf(cFS_File* file)
{
    // The closing line is short: the last bytes hold it whole, with the line end before it.
    static const int Window = 64;
    const int size = file->GetSize();
    if (!EndsWithLine(file))
        return 0;
    const int tail = size < Window ? size : Window;
    char bytes[Window] = {};
    if (!file->ReadAt(size - tail, bytes, tail))
        return 0;
    // The line ends with CR LF as written, or with a lone LF as an edited file may.
    const int lineEnd = tail >= 2 && bytes[tail - 2] == '\r' ? 2 : 1;
    const char* end = bytes + tail - lineEnd;
    // When the file is longer than the window, the first bytes may be the middle of a line, so a
    // line start counts only after a line feed. The loop stops before the closing line's own
    // ending and so keeps the start of the last line.
    const char* line = tail == size ? bytes : nullptr;
    for (const char* c = bytes; c < end; ++c)
    {
        if (*c == '\n')
            line = c + 1;
    }
    const cString prefix = cString("sp \"") + SaveNumberProperty + "\" ";
    const int prefixLength = prefix.StrLen();
    // The length is tested before memcmp, so the comparison stays inside the line. At most 7
    // digits are let through, which keeps the sum below at 9999999 or less, well within int.
    if (line == nullptr || end - line <= prefixLength || end - line > prefixLength + 7 ||
        std::memcmp(line, static_cast<const char*>(prefix), prefixLength) != 0)
        return 0;
    // Exactly as the save writes it: no leading zero.
    if (line[prefixLength] == '0')
        return 0;
    int number = 0;
    for (const char* digit = line + prefixLength; digit < end; ++digit)
    {
        if (*digit < '0' || *digit > '9')
            return 0;
        number = number * 10 + (*digit - '0');
    }
    return number >= 1 && number <= LastSaveNumber ? number : 0;
}

bool EndsWithLine(cFS_File* file)
{
    const int size = file->GetSize();
    char end = 0;
    return size >= 1 && file->ReadAt(size - 1, &end, 1) && end == '\n';
}

// Returns the copy's file name without its folder, or an empty string when no copy could be kept:
// no file system, a failed write, or all nine names taken by files with other contents.
cString KeepDamagedCopy(const cString& path, cFS_File* file)
{
    if (g_fileSystem == nullptr)
        return cString();
    const std::vector<char> original = BytesOf(file);
    for (int n = 1; n <= 9; ++n)
    {
        const cString copyPath = path + (n == 1 ? cString(".damaged") : ".damaged" + cString(n, 1));
        cFS_File* copy = g_fileSystem->Open(copyPath);
        if (copy->Exists())
        {
            // An identical copy from an earlier call is reused, so meeting the same damaged file
            // again does not use up another name.
            const bool same = BytesOf(copy) == original;
            g_fileSystem->CloseFile(copy);
            if (same)
                return LeafOf(copyPath);
            continue;
        }
        const bool written = copy->WriteFile(file);
        // CloseFile stands first so that it runs even after a failed write. A failure ends the
        // search; the next name is not tried.
        if (g_fileSystem->CloseFile(copy) && written)
            return LeafOf(copyPath);
        return cString();
    }
    return cString();
}

} // namespace game
