/*
 * Turns a script path into a root folder and a name, and hands out cFS_File objects that stay in a
 * locked list until CloseFile or Shutdown deletes them. The lock covers list changes alone; disk
 * work and logging happen outside it. The global pointer is set by the constructor and lets the
 * static functions log and find the user folder.
 */
#include "engine/core/FileSystem.h"

#include "engine/core/Console.h"
#include "platform/files/FileIo.h"
#include "platform/files/Paths.h"

cFileSystem* g_fileSystem = nullptr;

// Works without a file system too, but then the fallback goes unreported. The atomic exchange lets
// one caller alone see false, so two threads asking together still log one line.
cString GetUserDataPath()
{
    cFileSystem* fileSystem = g_fileSystem;
    const bool refused = fileSystem != nullptr && fileSystem->usualUserFolderRefused;
    const platform::UserFolder folder = refused ? platform::GetFallbackUserFolder() : platform::GetUserFolder();
    // Said once: the path is asked for at every save and profile.
    if (folder.isFallback && fileSystem != nullptr && !fileSystem->fallbackReported.exchange(true))
        cFileSystem::LogMessage("Cannot use the user folder. Using '" + cString(folder.path.c_str()) + "' instead.", 4);
    return folder.path.c_str();
}

cFileSystem::cFileSystem()
{
    SetName("FileSystem");
    type = "FILESYSTEM";
    g_fileSystem = this;
}

cFileSystem::~cFileSystem()
{
    // Runs while g_fileSystem is still set, so messages from the last flushes carry the module's
    // name.
    Shutdown();
    openFiles.Clear();
    if (g_fileSystem == this)
        g_fileSystem = nullptr;
}

void cFileSystem::UseFallbackUserFolder()
{
    usualUserFolderRefused = true;
}

void cFileSystem::Initialize()
{
    if (initialized)
        return;
    Log("Initialized.", 0);
    initialized = true;
}

// "#a/b.txt" gives the folder "User" and the name "a/b.txt". An empty path has a zero as its first
// character and so falls to "Data".
void cFileSystem::SplitRoot(const cString& path, cString* folder, cString* name)
{
    const char* text = path;
    if (text[0] == '@')
    {
        *folder = GetUserDataPath();
        *name = path.Mid(1);
    }
    else if (text[0] == '#')
    {
        *folder = "User";
        *name = path.Mid(1);
    }
    else
    {
        *folder = "Data";
        *name = path;
    }
}

cFS_File* cFileSystem::Open(const cString& path)
{
    cString folder;
    cString name;
    SplitRoot(path, &folder, &name);
    // The disk is read outside the lock; only the list change is guarded.
    cFS_File* file = ZNEW cFS_File();
    // The file joins the list after it is loaded, so Shutdown cannot meet one that is half read.
    file->Open(folder, name);
    platform::ScopedLock<platform::Lock> guard(lock);
    openFiles.Add(file);
    return file;
}

bool cFileSystem::CloseFile(cFS_File* file)
{
    {
        platform::ScopedLock<platform::Lock> guard(lock);
        // The pointer is only compared with the list, not followed, so closing a file twice gives
        // false instead of touching deleted memory. Once removed, the file belongs to this call.
        if (file == nullptr || openFiles.RemoveAll(file) == 0)
            return false;
    }
    const bool written = file->Flush();
    delete file;
    return written;
}

void cFileSystem::RemoveStaleTemporaries(const cString& folderPath)
{
    cString folder;
    cString name;
    SplitRoot(folderPath, &folder, &name);
    const platform::ResolvedPath resolved = platform::ResolvePath(folder, name);
    if (resolved.status != platform::FileStatus::Ok)
        return;
    const int removed = platform::RemoveStaleTemporaries(resolved.path.c_str());
    if (removed > 0)
        Log("Removed " + cString(removed, 1) + " temporary files of interrupted writes from '" +
                resolved.path.c_str() + "'.",
            1);
}

void cFileSystem::Shutdown()
{
    // The destructor calls this again after the application did; the second call does nothing.
    if (shutDown)
        return;
    shutDown = true;
    initialized = false;
    // The list is emptied under the lock and worked through outside it. A CloseFile that comes
    // later finds nothing and leaves the file alone.
    cArray<cFS_File*> stillOpen;
    {
        platform::ScopedLock<platform::Lock> guard(lock);
        for (cFS_File* file : openFiles)
            stillOpen.Add(file);
        openFiles.SetSize(0);
    }
    for (cFS_File* file : stillOpen)
    {
        Log("File '" + file->GetPath() + "' still open at shut-down. Closed.", 3);
        file->Flush();
        delete file;
    }
}

cFileSystem* cFileSystem::GetFileSystem()
{
    return g_fileSystem;
}

void cFileSystem::LogMessage(const cString& text, int level)
{
    if (g_fileSystem != nullptr)
        g_fileSystem->Log(text, level);
    else
        cConsole::Log(text, level, "", "");
}
