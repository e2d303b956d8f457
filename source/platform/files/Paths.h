// Paths as the engine and its data write them, turned into paths of this machine's file system.
//
// The data and the scripts name files with either separator and in any letter case ("scripts/init"
// for "Scripts/init", "Data\Scripts\Levels"). A path is resolved component by component: a component
// that exists with exactly that spelling is taken as it is; failing that, the first entry of its
// folder (in byte order) that equals it ignoring ASCII letter case; failing that, it keeps the
// spelling it was given, so a new file keeps its given case unless a case variant already exists.
// "." and ".." are resolved by the text alone, and a path whose ".." would climb out of its root is
// refused. Nothing is cached: each call looks at the disk as it is now.
#pragma once

#include <string>

namespace platform {

// The outcome of a path or file operation.
enum class FileStatus {
    Ok,
    OutsideRoot,    // the path climbs out of its root through ".."; refused before touching the disk
    NotFound,       // the file or folder does not exist
    TooLarge,       // a file of 2 GiB or more: refused as unreadable
    ReadOnly,       // the file's owner write bit is clear, or it lies in an installed data home:
                    // writing and deleting are refused
    AlreadyExists,  // the folder to be made is there already
    ShortRead,      // the file ended before the bytes asked for were read
    Failed,         // the system refused the operation (open, read, write, flush, rename, ...)
};

// The letter-case rule of names: ASCII letters fold to upper case, every other byte stays itself.
inline char FoldNameCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

struct ResolvedPath {
    FileStatus status = FileStatus::Ok;  // Ok or OutsideRoot
    std::string path;                    // the path to hand to the system; empty unless status is Ok
};

// `name` below the folder `root`, both with either separator. A root that is not absolute lies in
// the data home (DataFolder.h), the working folder unless one is set. The root is trusted: it is only
// matched against the disk, its own "." and ".." are kept. The name is always taken below the root
// (leading separators are ignored) and may not leave it: "a/../b" is "b", "a/../../b" is refused.
// An empty root is the working folder. The result joins the two with "/"; "." when both are empty.
// Both strings must be non-null.
ResolvedPath ResolvePath(const char* root, const char* name);

// A whole path: an absolute one ("/...") below the file-system root, any other below the data home
// (the working folder unless one is set), which its ".." may not leave. This is the path the C library's readers pass to fopen.
ResolvedPath ResolvePath(const char* path);

struct UserFolder {
    std::string path;         // absolute (unless the working folder cannot be named), no trailing
                              // separator; never empty, never "/"
    bool isFallback = false;  // the usual folder could not be used and `path` is the fallback
};

// The per-user folder for configuration, profiles and saved missions (the caller adds its own
// sub-folders): the folder given to SetUserFolder when there is one, else $ZARN_USER_DATA_PATH when
// set (tests), else $XDG_DATA_HOME when it is an absolute
// path, else $HOME/.local/share. The folder is created with its parents when it is missing. When
// none of them gives a folder that can be made, other than the file-system root, the fallback is
// "UserData" in the working folder, and isFallback tells the caller to say so in the log.
UserFolder GetUserFolder();
// The fallback alone ("UserData" in the working folder, made when missing), isFallback set: for a
// caller that finds the usual folder unusable for its own reasons.
UserFolder GetFallbackUserFolder();
// The folder that GetUserFolder gives from now on in place of the environment's (the command line's
// user folder); an empty one goes back to the environment's. Called before other threads start.
void SetUserFolder(const std::string& folder);

}  // namespace platform
