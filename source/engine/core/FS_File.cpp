/*
 * Keeps a file's bytes in one heap buffer and moves a position through it, so reading and writing
 * touch memory alone. Open resolves the path and fills the buffer; Read and Write do the copying,
 * and the integer, line and whole-file calls go through them, except ReadLine, which scans the
 * buffer itself. Write marks the content dirty, and Flush acts on that mark. The loaded flag tells
 * a file with content, even empty content, from one that has none yet.
 */
#include "engine/core/FS_File.h"

#include "base/MemoryManager.h"
#include "engine/core/FatalError.h"
#include "engine/core/FileSystem.h"
#include "platform/files/FileIo.h"

#include <climits>
#include <cstring>

namespace {

// position + n, held at INT_MAX where it would pass it.
int Advance(int position, int n)
{
    // The sum is taken in 64 bits because an int sum could overflow: 2147483640 + 16 gives
    // 2147483647 here.
    const long long next = static_cast<long long>(position) + n;
    return next > INT_MAX ? INT_MAX : static_cast<int>(next);
}

// The path as messages show it: with one kind of separator, whatever the root and the name use.
cString ShownPath(const cString& path)
{
    cString shown;
    for (const char* c = path; *c != '\0'; ++c)
        shown += *c == '\\' ? '/' : *c;
    return shown;
}

// The line's bytes as a string: up to the first zero byte among them, as a text reads.
cString TextOf(const unsigned char* bytes, int count)
{
    return cString(reinterpret_cast<const char*>(bytes), count);
}

} // namespace

// Nothing is flushed here: changes still in the buffer are lost unless Flush ran first.
cFS_File::~cFS_File()
{
    MemFree(data);
}

void cFS_File::Open(const cString& folder_, const cString& name_)
{
    // Drops the buffer of an earlier Open; the flags are then reset before the first early return,
    // so a refused path leaves a file that is absent, empty and not writable.
    Free();
    folder = folder_;
    name = name_;
    dirty = false;
    loaded = false;
    existsOnDisk = false;
    writable = false;
    position = 0;

    const platform::ResolvedPath resolved = platform::ResolvePath(folder, name);
    if (resolved.status != platform::FileStatus::Ok)
    {
        cFileSystem::LogMessage("Cannot open file '" + ShownPath(GetPath()) + "'. Outside its folder.", 2);
        return;
    }
    const platform::FileInfo info = platform::GetFileInfo(resolved.path.c_str());
    if (!info.Exists() || info.isFolder)
    {
        writable = true; // Flush creates it
        return;
    }
    existsOnDisk = true;
    if (info.tooLarge)
    {
        // The file counts as existing but is neither loaded nor writable, so Write refuses and the
        // large file on disk is not replaced by a partial one.
        cFileSystem::LogMessage("Cannot read file '" + ShownPath(GetPath()) + "'. Too large.", 4);
        return;
    }
    writable = !info.readOnly;
    // An empty file gets no buffer: data stays null with size 0, yet the file still ends up
    // loaded.
    if (info.size > 0)
        data = static_cast<unsigned char*>(MemAlloc(info.size, __FILE__, __LINE__));
    const platform::ReadResult read = platform::ReadWholeFile(resolved.path.c_str(), data, info.size);
    if (read.status == platform::FileStatus::ShortRead)
        FatalError("Read failed!");
    else if (read.status != platform::FileStatus::Ok)
        FatalError("ReadFile failed!");
    // FatalError returns, so this line is reached after a failed read too; taking the count really
    // read keeps size within the bytes that were filled.
    size = read.bytesRead; // the program goes on with what was read
    loaded = true;
}

bool cFS_File::Read(void* destination, int n)
{
    if (n <= 0)
        return loaded;
    unsigned char* out = static_cast<unsigned char*>(destination);
    int copied = 0;
    if (loaded && position >= 0 && position < size)
    {
        // With size 10, position 8 and n 4, two bytes are copied, two are zeroed, the position
        // becomes 12 and the result is false.
        copied = size - position < n ? size - position : n;
        std::memcpy(out, data + position, copied);
    }
    std::memset(out + copied, 0, n - copied);
    if (!loaded)
        return false;
    position = Advance(position, n);
    return copied == n;
}

bool cFS_File::ReadAt(int offset, void* destination, int n)
{
    // Without content the position stays as it was, since a later Write would start from it.
    if (loaded)
        position = offset;
    return Read(destination, n);
}

bool cFS_File::ReadInt(int* out)
{
    unsigned char bytes[4];
    const bool complete = Read(bytes, 4);
    // The bytes 10 27 00 00 (hexadecimal) give 10000. The top byte is made unsigned before the
    // shift, because shifting it into the sign bit of an int must be avoided.
    const unsigned int value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned int>(bytes[3]) << 24);
    *out = static_cast<int>(value);
    return complete;
}

cString cFS_File::ReadLine()
{
    if (!loaded || position < 0 || position >= size)
        return cString();
    const int start = position;
    const void* found = std::memchr(data + start, '\n', static_cast<std::size_t>(size - start));
    if (found == nullptr)
    {
        position = size;
        return TextOf(data + start, size - start);
    }
    // Files are written with CR LF; one edited by a tool that writes LF alone still reads line for
    // line.
    const int lineFeed = static_cast<int>(static_cast<const unsigned char*>(found) - data);
    position = lineFeed + 1;
    // In "ab\r\ncd" read from 0 the LF is at 3, so the end is 2 and the next line starts at 4. The
    // test against start keeps an LF that opens the line from looking at a byte before it.
    const int end = lineFeed > start && data[lineFeed - 1] == '\r' ? lineFeed - 1 : lineFeed;
    return TextOf(data + start, end - start);
}

bool cFS_File::Write(const void* source, int n)
{
    if (!writable || n < 0 || position < 0)
        return false;
    const long long end = static_cast<long long>(position) + n;
    // Refused before the buffer, size or position changes.
    if (end > INT_MAX)
        return false;
    if (end > size)
    {
        data = static_cast<unsigned char*>(MemRealloc(data, static_cast<int>(end), __FILE__, __LINE__));
        // With size 4, position 10 and n 2, bytes 4 to 9 are zeroed and the size becomes 12.
        if (position > size)
            std::memset(data + size, 0, position - size); // after a seek past the end
        size = static_cast<int>(end);
    }
    if (n > 0)
        std::memcpy(data + position, source, n);
    position = static_cast<int>(end);
    dirty = true;
    // A new file can be read back from here on. A write of zero bytes also gets here, which lets
    // Flush create an empty file.
    loaded = true;
    return true;
}

bool cFS_File::WriteInt(int v)
{
    const unsigned int value = static_cast<unsigned int>(v);
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return Write(bytes, 4);
}

bool cFS_File::WriteFile(const cFS_File* other)
{
    if (other == nullptr || !other->loaded)
        return false;
    return Write(other->data, other->size);
}

bool cFS_File::WriteLine(const cString& text)
{
    return Write(static_cast<const char*>(text), text.StrLen()) && Write("\r\n", 2);
}

bool cFS_File::Flush()
{
    if (!dirty)
        return !writeFailed;
    const platform::ResolvedPath resolved = platform::ResolvePath(folder, name);
    const platform::FileStatus status = resolved.status == platform::FileStatus::Ok
        ? platform::WriteWholeFile(resolved.path.c_str(), data, size)
        : resolved.status;
    // Cleared on failure as well, so that the Flush in CloseFile does not try the same data again;
    // writeFailed keeps the answer false.
    dirty = false;
    writeFailed = status != platform::FileStatus::Ok;
    if (writeFailed)
    {
        // The game goes on with the old file (a full disk, a file-size limit): a warning, once.
        cFileSystem::LogMessage("Cannot write file '" + ShownPath(GetPath()) + "'. The previous file stays.", 2);
        return false;
    }
    existsOnDisk = true;
    return true;
}

cString cFS_File::GetPath() const
{
    return folder + "/" + name;
}

void cFS_File::Free()
{
    // The dirty mark is left alone: it takes a Write afterwards for Flush to store the new
    // content.
    MemFree(data);
    data = nullptr;
    size = 0;
}
