/*
 * Carries out the file operations by turning the caller's path into an on-disk one with
 * ResolvePath, checking what lies there, and then calling POSIX. OpenFileForAppending alone skips
 * the resolving. Outcomes travel as FileStatus values rather than exceptions, with errno
 * translated close to the call that set it. Writing goes through a uniquely named temporary that
 * is renamed into place. The process id in that name later lets RemoveStaleTemporaries tell
 * leftovers from the work of a running process.
 */
#include "platform/files/FileIo.h"

#include "platform/files/DataFolder.h"
#include "platform/os/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The largest value of a 32-bit int: a file of 2147483647 bytes is still accepted, one byte more
// counts as too large.
const std::int64_t kLargestReadableFile = 0x7FFFFFFF;  // sizes travel as int

// Looks at the mode bits instead of asking access(), which would grant the superuser everything.
bool IsReadOnly(const struct stat& info)
{
    return (info.st_mode & S_IWUSR) == 0;
}

// Reads errno, so it must be called before anything else that may change it. ENOTDIR counts as
// missing because a parent in the path is then no folder.
FileStatus StatusOfMissing()
{
    return (errno == ENOENT || errno == ENOTDIR) ? FileStatus::NotFound : FileStatus::Failed;
}

// The folder part of a resolved path ("" for the working folder) and its last component.
void SplitFolderAndLeaf(const std::string& path, std::string& folder, std::string& leaf)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        leaf = path;
        return;
    }
    // The root keeps its slash: "/a.txt" gives "/" and "a.txt", while "Data/a.txt" gives "Data"
    // and "a.txt".
    folder = path.substr(0, slash == 0 ? 1 : slash);
    leaf = path.substr(slash + 1);
}

// write() may take fewer bytes than offered, so the loop goes on from where the last call stopped.
// A signal that interrupts it is no failure.
bool WriteAll(int fd, const char* bytes, int size)
{
    int written = 0;
    while (written < size) {
        ssize_t n = write(fd, bytes + written, static_cast<std::size_t>(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<int>(n);
    }
    return true;
}

// A name in `folder` for the temporary copy of `leaf`, opened exclusively; -1 when none can be made.
int OpenTemporaryFile(const std::string& folder, const std::string& leaf, std::string& tempPath)
{
    // Shared by all threads, and atomic so that two writers in one process never draw the same
    // number. The process id keeps other processes apart.
    static std::atomic<unsigned> counter{0};
    // Cutting the leaf to 200 bytes leaves room for the additions within the usual 255-byte limit
    // on a name. With process id 4242, "init.zsc" first becomes ".init.zsc.4242-0.tmp".
    // TemporaryOwner parses this form, so the two must change together.
    const std::string stem = "." + leaf.substr(0, 200) + "." + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tempLeaf = stem + std::to_string(counter++) + ".tmp";
        tempPath = folder.empty() ? tempLeaf : (folder.back() == '/' ? folder : folder + "/") + tempLeaf;
        // O_EXCL refuses a name that is already there, so no existing file is overwritten. Just
        // that refusal leads to another attempt with the next number; any other error would only
        // repeat.
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The process id in the name of a temporary that OpenTemporaryFile made, ".<leaf>.<pid>-<n>.tmp";
// -1 for any other name.
long TemporaryOwner(const std::string& name)
{
    static const std::string Suffix = ".tmp";
    if (name.size() <= Suffix.size() || name[0] != '.' ||
        name.compare(name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
        return -1;
    const std::string stem = name.substr(0, name.size() - Suffix.size());
    // The last dot is the one wanted, as the leaf may hold dots itself: ".init.zsc.4242-0" splits
    // into ".init.zsc" and "4242-0".
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot < 2)
        return -1;  // no leaf between the leading dot and this one
    const std::string counters = stem.substr(dot + 1);
    const std::size_t dash = counters.find('-');
    const auto digits = [](const std::string& text) {
        // Nine digits at most keep the value within an int, to which RemoveStaleTemporaries casts
        // it.
        return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dash == std::string::npos || !digits(counters.substr(0, dash)) || !digits(counters.substr(dash + 1)))
        return -1;
    // strtol stops at the dash, so "4242-0" gives 4242.
    return std::strtol(counters.c_str(), nullptr, 10);
}

// Makes the rename that just happened in `folder` durable; a failure here loses nothing already
// written, so it is not reported.
void FlushFolder(const std::string& folder)
{
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Matches without recursion by going back to the last '*' alone. For "*ab" and "aab", the first
// 'a' matches but 'b' fails on the second, so the '*' takes one character and "ab" is tried again
// from there, which succeeds. A dot is an ordinary character: "*.*" does not match "init".
bool MatchesWildcard(const char* pattern, const char* name)
{
    const char* afterStar = nullptr;  // the pattern just after the last '*' seen
    const char* starName = nullptr;   // where that '*' began to match in the name
    while (*name != '\0') {
        // Tested before the literal comparison, so that a '*' in the name itself cannot use up the
        // wildcard.
        if (*pattern == '*') {
            afterStar = ++pattern;
            starName = name;
        } else if (*pattern != '\0' && (*pattern == '?' || FoldNameCase(*pattern) == FoldNameCase(*name))) {
            ++pattern;
            ++name;
        } else if (afterStar != nullptr) {
            pattern = afterStar;  // let the '*' take one more character
            name = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over may stand for nothing, anything else in the pattern is
    // unmatched.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool ComesBefore(const FolderEntry& a, const FolderEntry& b)
{
    const std::size_t common = std::min(a.name.size(), b.name.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so bytes above 127 sort after ASCII whatever the sign of char.
        const unsigned char x = static_cast<unsigned char>(FoldNameCase(a.name[i]));
        const unsigned char y = static_cast<unsigned char>(FoldNameCase(b.name[i]));
        if (x != y)
            return x < y;
    }
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    // Names that differ in case alone still get a fixed order: "INIT" comes before "init".
    return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
}

// Trusts the type in the entry where it settles the matter. For a link, or a file system that
// gives no type, stat decides, so a link to a folder counts as a folder and a broken link does
// not. The folder must not be empty.
bool IsFolderEntry(const std::string& folder, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat info;
    const std::string path = (folder.back() == '/' ? folder : folder + "/") + entry.d_name;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens a resolved path for reading without waiting: a FIFO would block an ordinary open until a
// writer came. -1 for anything but a regular file (errno EISDIR for a folder, ENOENT for the rest);
// the descriptor of a regular file then blocks as usual.
int OpenRegularFile(const char* resolvedPath)
{
    int fd = open(resolvedPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info = {};
    // Checks the opened descriptor, not the path, so the answer holds for the very file that will
    // be read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        close(fd);
        // Set after close(), which may change errno; StatusOfMissing turns EISDIR into Failed and
        // ENOENT into NotFound.
        errno = folder ? EISDIR : ENOENT;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FileInfo GetFileInfo(const char* path)
{
    FileInfo result;
    ResolvedPath resolved = ResolvePath(path);
    if (resolved.status != FileStatus::Ok) {
        result.status = resolved.status;
        return result;
    }
    struct stat info;
    if (stat(resolved.path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        result.status = FileStatus::NotFound;
        return result;
    }
    result.status = FileStatus::Ok;
    result.isFolder = S_ISDIR(info.st_mode);
    result.readOnly = IsReadOnly(info) || IsInReadOnlyDataHome(resolved.path);
    if (!result.isFolder) {
        result.tooLarge = info.st_size > kLargestReadableFile;
        result.size = result.tooLarge ? 0 : static_cast<int>(info.st_size);
    }
    return result;
}

ReadResult ReadWholeFile(const char* path, void* buffer, int size)
{
    ReadResult result;
    ResolvedPath resolved = ResolvePath(path);
    if (resolved.status != FileStatus::Ok) {
        result.status = resolved.status;
        return result;
    }
    // The result starts as Failed, which is what a negative size reports.
    if (size < 0)
        return result;
    int fd = OpenRegularFile(resolved.path.c_str());
    if (fd < 0) {
        result.status = StatusOfMissing();
        return result;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return result;
    }
    if (info.st_size > kLargestReadableFile) {
        close(fd);
        result.status = FileStatus::TooLarge;
        return result;
    }
    char* bytes = static_cast<char*>(buffer);
    result.status = FileStatus::Ok;
    while (result.bytesRead < size) {
        ssize_t n = read(fd, bytes + result.bytesRead, static_cast<std::size_t>(size - result.bytesRead));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A read of zero bytes is the end of the file. Asking 100 bytes of a 60-byte file
            // gives 60, then 0: ShortRead with bytesRead 60.
            result.status = n == 0 ? FileStatus::ShortRead : FileStatus::Failed;
            break;
        }
        result.bytesRead += static_cast<int>(n);
    }
    close(fd);
    return result;
}

FileStatus WriteWholeFile(const char* path, const void* data, int size)
{
    ResolvedPath resolved = ResolvePath(path);
    if (resolved.status != FileStatus::Ok)
        return resolved.status;
    if (size < 0)
        return FileStatus::Failed;
    if (IsInReadOnlyDataHome(resolved.path))
        return FileStatus::ReadOnly;
    struct stat old;
    const bool replacing = stat(resolved.path.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return FileStatus::Failed;
    // Must be asked here, since a rename needs write permission on the folder and would replace a
    // read-only file.
    if (replacing && IsReadOnly(old))
        return FileStatus::ReadOnly;

    std::string folder, leaf, tempPath;
    SplitFolderAndLeaf(resolved.path, folder, leaf);
    int fd = OpenTemporaryFile(folder, leaf, tempPath);
    if (fd < 0)
        return FileStatus::Failed;
    bool written = WriteAll(fd, static_cast<const char*>(data), size);
    // The temporary was created with 0666 less the umask, so the old file's bits have to be copied
    // over before it takes that file's place.
    if (written && replacing)
        written = fchmod(fd, old.st_mode & 07777) == 0;
    // The contents must reach the disk before the rename, or a power cut could leave the final
    // name on incomplete data.
    written = written && fsync(fd) == 0;
    // close() stands first so that it runs even after an earlier failure.
    written = close(fd) == 0 && written;
    if (!written || rename(tempPath.c_str(), resolved.path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return FileStatus::Failed;
    }
    FlushFolder(folder);
    return FileStatus::Ok;
}

std::FILE* OpenFileForReading(const char* path)
{
    ResolvedPath resolved = ResolvePath(path);
    if (resolved.status != FileStatus::Ok)
        return nullptr;
    int fd = OpenRegularFile(resolved.path.c_str());
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    // On success the stream owns the descriptor and fclose releases it; on failure it is still
    // ours to close.
    if (file == nullptr)
        close(fd);
    return file;
}

std::FILE* OpenFileForAppending(const char* path)
{
    // Relative paths start at the working folder here, even while a data home is set.
    return std::fopen(path, "a");
}

FileStatus RemoveFile(const char* path)
{
    ResolvedPath resolved = ResolvePath(path);
    if (resolved.status != FileStatus::Ok)
        return resolved.status;
    struct stat info;
    // lstat examines a link itself, which is also what unlink removes, not its target.
    if (lstat(resolved.path.c_str(), &info) != 0)
        return StatusOfMissing();
    if (S_ISDIR(info.st_mode))
        return FileStatus::Failed;
    if (IsReadOnly(info) || IsInReadOnlyDataHome(resolved.path))
        return FileStatus::ReadOnly;
    return unlink(resolved.path.c_str()) == 0 ? FileStatus::Ok : FileStatus::Failed;
}

int RemoveStaleTemporaries(const char* folder)
{
    ResolvedPath resolved = ResolvePath(folder);
    if (resolved.status != FileStatus::Ok || IsInReadOnlyDataHome(resolved.path))
        return 0;
    DIR* listing = opendir(resolved.path.c_str());
    if (listing == nullptr)
        return 0;
    // Names are gathered first and deleted after closedir, so the folder does not change while it
    // is being read.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing)) {
        const long owner = TemporaryOwner(entry->d_name);
        if (owner > 0 && !IsProcessRunning(static_cast<int>(owner)))
            stale.push_back(resolved.path + "/" + entry->d_name);
    }
    closedir(listing);
    int removed = 0;
    for (const std::string& path : stale) {
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

FileStatus MakeFolder(const char* path)
{
    ResolvedPath resolved = ResolvePath(path);
    if (resolved.status != FileStatus::Ok)
        return resolved.status;
    if (IsInReadOnlyDataHome(resolved.path))
        return FileStatus::Failed;
    if (mkdir(resolved.path.c_str(), 0777) == 0)
        return FileStatus::Ok;
    // ResolvePath has already put an existing case variant in its on-disk spelling, so mkdir meets
    // it and reports EEXIST.
    return errno == EEXIST ? FileStatus::AlreadyExists : FileStatus::Failed;
}

FolderListing ListFolder(const char* pattern)
{
    FolderListing result;
    const std::string text = pattern;
    const std::size_t separator = text.find_last_of("/\\");
    std::string folderPart, leafPattern = text;
    if (separator != std::string::npos) {
        folderPart = separator == 0 ? "/" : text.substr(0, separator);
        leafPattern = text.substr(separator + 1);
    }
    ResolvedPath folder = ResolvePath(folderPart.c_str());
    if (folder.status != FileStatus::Ok) {
        result.status = folder.status;
        return result;
    }
    DIR* dir = opendir(folder.path.c_str());
    if (dir == nullptr) {
        result.status = FileStatus::NotFound;
        return result;
    }
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!MatchesWildcard(leafPattern.c_str(), entry->d_name))
            continue;
        result.entries.push_back(FolderEntry{entry->d_name, IsFolderEntry(folder.path, *entry)});
    }
    closedir(dir);
    // readdir promises no order, so sorting makes the listing the same on every machine.
    std::sort(result.entries.begin(), result.entries.end(), ComesBefore);
    return result;
}

}  // namespace platform
