// Whole files, folders and listings on this machine's file system. Every path is resolved first as
// ResolvePath (path) does (either separator, any letter case, no climbing out of the working folder
// through ".."), so callers pass the engine's own spelling; a refused path gives OutsideRoot.
//
// Files are read and written whole: a read fills the caller's buffer in one go, and a write goes to a
// temporary file in the same folder that is flushed to the disk and then renamed over the old file,
// so a write that fails leaves the previous file as it was. Read-only means the owner write bit is
// clear, whoever runs the program (the superuser included), or that the file lies in an installed
// data home (DataFolder.h), which nothing writes.
#pragma once

#include "platform/files/Paths.h"

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Only regular files and folders exist here: anything else on disk (a FIFO, a socket, a device) is
// NotFound, so no reader ever waits on it.
struct FileInfo {
    FileStatus status = FileStatus::NotFound;  // Ok (it exists), NotFound or OutsideRoot
    bool isFolder = false;
    bool readOnly = false;  // the owner write bit is clear
    bool tooLarge = false;  // a file of 2 GiB or more, which cannot be read (size is then 0)
    int size = 0;           // bytes of a file; 0 for a folder
    bool Exists() const { return status == FileStatus::Ok; }
};

FileInfo GetFileInfo(const char* path);

struct ReadResult {
    FileStatus status = FileStatus::Failed;  // Ok, ShortRead, NotFound, TooLarge, OutsideRoot, Failed
    int bytesRead = 0;                       // what reached the buffer, also when the read failed
};

// Reads the first `size` bytes of the file into `buffer` (size as GetFileInfo gave it). A file that
// ends sooner gives ShortRead with the bytes there were; the rest of the buffer is left untouched.
// A folder gives Failed; anything else that is no regular file (a FIFO) NotFound, without waiting.
ReadResult ReadWholeFile(const char* path, void* buffer, int size);

// Replaces the file by `size` bytes of `data`, creating it when it is missing (a missing folder is not
// made). ReadOnly when the existing file is read-only, Failed when the path is a folder or the system
// refuses any step; in every failing case the old file is left unchanged. The new file keeps the old
// one's permission bits.
FileStatus WriteWholeFile(const char* path, const void* data, int size);

// The file at path opened for reading with the C library ("rb"), for the readers that use it (sound,
// JPEG). Null when it is missing, refused, or no regular file: a FIFO, a device or a folder is never
// opened, so nothing waits on it.
std::FILE* OpenFileForReading(const char* path);

// The file at path, as the system takes it (a path of the command line, not resolved like the
// engine's), opened for appending ("a") and made when missing; null when that fails.
std::FILE* OpenFileForAppending(const char* path);

// Deletes one file: NotFound, ReadOnly (a read-only file stays) or Failed (a folder, or refused).
FileStatus RemoveFile(const char* path);

// Deletes the temporary files that WriteWholeFile left in the folder when its process ended before
// the rename (a kill, a power cut): regular files named ".<name>.<process id>-<number>.tmp" whose
// process is not running. The temporaries of running processes (another instance of the game) and
// every other file stay. Returns how many were deleted.
int RemoveStaleTemporaries(const char* folder);

// Makes one folder, whose parent must exist: Ok, AlreadyExists (a case variant counts) or Failed.
FileStatus MakeFolder(const char* path);

struct FolderEntry {
    std::string name;  // as it is spelled on disk, without its folder
    bool isFolder = false;
};

struct FolderListing {
    FileStatus status = FileStatus::Ok;  // Ok, NotFound (no such folder) or OutsideRoot
    std::vector<FolderEntry> entries;    // sorted ignoring letter case, then by byte order
};

// The entries of a folder whose names match the last component of `pattern`: "*" stands for any run
// of characters, "?" for exactly one, letters match in either case. The folder part is resolved like
// any path ("Data\Scripts\Levels\*.zsc"). "." and ".." are never listed. Letters sort as upper case,
// so "_" comes after them.
FolderListing ListFolder(const char* pattern);

}  // namespace platform
