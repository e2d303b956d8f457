/*
 * Holds the rules both ends of the editor link must agree on: how a frame's length is written,
 * what the editor's hello looks like and where its socket lies. The length functions are each
 * other's inverse and do not depend on the machine's byte order. The path is picked from the
 * environment first, with a folder in /tmp as the last resort.
 */
#include "platform/editorlink/EditorProtocol.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

const char* const kEditorHello = "ZarnEditor";

namespace
{

const char* const PanelPrefix = " panel=";

const char* NonEmptyVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The fallback folder in /tmp: anyone may create names there, so it must be ours and private.
bool MakePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    // mkdir also passes when the name exists, so what is there gets checked. lstat does not follow
    // a symbolic link, which therefore fails the directory test even if it points to a folder of
    // this user.
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

void PutFrameLength(std::uint32_t length, unsigned char header[kEditorFrameHeaderBytes])
{
    // Lowest byte first: 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < kEditorFrameHeaderBytes; ++i)
        header[i] = static_cast<unsigned char>(length >> (8 * i));
}

std::uint32_t GetFrameLength(const unsigned char header[kEditorFrameHeaderBytes])
{
    std::uint32_t length = 0;
    // The cast comes before the shift, since a byte of 128 or more shifted by 24 would not fit a
    // signed int.
    for (int i = 0; i < kEditorFrameHeaderBytes; ++i)
        length |= static_cast<std::uint32_t>(header[i]) << (8 * i);
    return length;
}

bool ParseEditorHello(const char* bytes, int length, std::uint64_t* panel)
{
    const int helloLength = static_cast<int>(std::strlen(kEditorHello));
    if (length < helloLength || std::memcmp(bytes, kEditorHello, helloLength) != 0)
        return false;
    *panel = 0;
    if (length == helloLength)
        return true;

    const int prefixLength = static_cast<int>(std::strlen(PanelPrefix));
    int at = helloLength;
    if (length - at <= prefixLength || std::memcmp(bytes + at, PanelPrefix, prefixLength) != 0)
        return false;
    at += prefixLength;
    std::uint64_t id = 0;
    for (; at < length; ++at)
    {
        const char c = bytes[at];
        // Stops before `id * 10 + 9` could pass the 64-bit limit, so an overlong number is refused
        // instead of wrapping to another window's id.
        if (c < '0' || c > '9' || id > (UINT64_MAX - 9) / 10)
            return false;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (id == 0)
        return false;
    *panel = id;
    return true;
}

std::string EditorSocketPath()
{
    if (const char* path = NonEmptyVariable("ZARN_EDITOR_SOCKET"))
        return path;
    const char* runtime = NonEmptyVariable("XDG_RUNTIME_DIR");
    // A relative value is passed over, as it would name a different socket in each working folder.
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/zarn-editor.sock";
    const std::string folder = "/tmp/zarn-editor-" + std::to_string(::geteuid());
    if (!MakePrivateFolder(folder))
        return std::string();
    return folder + "/editor.sock";
}

} // namespace platform
