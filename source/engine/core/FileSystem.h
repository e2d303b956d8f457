// The file system: the module "FileSystem" (type "FILESYSTEM") through which every script, text,
// texture, model and saved game is read and written, each file whole in memory (cFS_File). A path
// names its root by its first character: "@" the user folder, "#" the folder "User" in the working
// folder, anything else (an empty path too) the data folder "Data". Either separator and any letter
// case reach the same file; a path that climbs out of its root through ".." is refused.
//
// Both threads open and close files; the list of open files has its own lock. The file system owns
// every open file until it is closed.
#pragma once

#include "base/Array.h"
#include "base/String.h"
#include "engine/core/FS_File.h"
#include "engine/core/Module.h"
#include "platform/os/Lock.h"

#include <atomic>

class cFileSystem : public cModule
{
public:
    // Sets g_fileSystem.
    cFileSystem();
    // Shuts down first when the application has not; clears g_fileSystem.
    ~cFileSystem() override;

    // The first call only: logs "Initialized.".
    void Initialize();
    bool IsInitialized() const { return initialized; }
    // Opens the file named by path and keeps it in the list of open files. Never null: whether the
    // file was there is cFS_File::Exists.
    cFS_File* Open(const cString& path);
    // Flushes and deletes a file of the list. True when it was listed and its changes, if any, reached
    // the disk; a file that is not listed (closed already) is left alone and gives false.
    bool CloseFile(cFS_File* file);
    // Called by the application while the console still exists: files still open are flushed, logged
    // at level 3 and deleted.
    void Shutdown();

    // Deletes what interrupted writes of ended processes left in the folder that path names (a path
    // as Open takes it, "@TovinGames\\Moltara"), and says so at level 1 when there was any.
    void RemoveStaleTemporaries(const cString& folderPath);

    // From now on GetUserDataPath gives the fallback folder: the usual one cannot hold the game's
    // folder (the application found a plain file where it belongs).
    void UseFallbackUserFolder();

    static cFileSystem* GetFileSystem();
    // A line with the file system's name and type as its source (without a file system, none).
    static void LogMessage(const cString& text, int level);

private:
    // The root folder and the name below it that path names.
    static void SplitRoot(const cString& path, cString* folder, cString* name);

    cArray<cFS_File*> openFiles;
    bool initialized = false;
    bool shutDown = false;
    platform::Lock lock;
    // Read by GetUserDataPath on either thread.
    std::atomic<bool> usualUserFolderRefused{false};
    std::atomic<bool> fallbackReported{false};

    friend cString GetUserDataPath();
};

extern cFileSystem* g_fileSystem;

// The user folder, without a trailing separator; never empty and never the file-system root. When the
// usual folder cannot be used (or the file system was told to leave it), a fallback in the working
// folder, logged at level 4 once per file system.
cString GetUserDataPath();
