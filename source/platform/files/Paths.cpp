#include "platform/files/Paths.h"

#include "platform/files/DataFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> SplitComponents(const char* path)
{
    std::vector<std::string> components;
    std::string current;
    for (const char* p = path; *p != '\0'; ++p) {
        if (IsSeparator(*p)) {
            if (!current.empty())
                components.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty())
        components.push_back(current);
    return components;
}

// Drops "." and lets ".." take away the component before it; false when ".." has nothing to take.
bool ResolveDots(std::vector<std::string>& components)
{
    std::vector<std::string> kept;
    for (const std::string& component : components) {
        if (component == ".")
            continue;
        if (component == "..") {
            if (kept.empty())
                return false;
            kept.pop_back();
            continue;
        }
        kept.push_back(component);
    }
    components.swap(kept);
    return true;
}

std::string Join(const std::string& folder, const std::string& leaf)
{
    if (folder.empty())
        return leaf;
    if (folder.back() == '/')
        return folder + leaf;
    return folder + "/" + leaf;
}

bool EqualIgnoringCase(const char* a, const std::string& b)
{
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        if (FoldNameCase(a[i]) != FoldNameCase(b[i]))
            return false;
    }
    return a[i] == '\0' && i == b.size();
}

// The spelling of `component` inside `folder` on disk: itself when it exists exactly, else the first
// case variant in byte order; empty when there is neither.
std::string FindOnDisk(const std::string& folder, const std::string& component)
{
    struct stat info;
    if (lstat(Join(folder, component).c_str(), &info) == 0)
        return component;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return std::string();
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        if (!EqualIgnoringCase(entry->d_name, component))
            continue;
        if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0)
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

// Appends each component to `path` in its on-disk spelling. Once a component is missing, those
// after it cannot exist either and keep their given spelling.
void AppendResolved(std::string& path, const std::vector<std::string>& components)
{
    bool onDisk = true;
    for (const std::string& component : components) {
        std::string spelling = component;
        if (onDisk && component != "." && component != "..") {
            spelling = FindOnDisk(path, component);
            if (spelling.empty()) {
                spelling = component;
                onDisk = false;
            }
        }
        path = Join(path, spelling);
    }
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir with every missing parent; true when the folder exists afterwards.
bool MakeFolderWithParents(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
    mkdir(path.c_str(), 0777);
    return IsFolder(path);
}

std::string WorkingFolder()
{
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr)
        return std::string();
    return buffer.data();
}

const char* NonEmptyEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] != '\0') ? value : nullptr;
}

// The folder given by SetUserFolder; empty when none.
std::string& ChosenUserFolder()
{
    static std::string folder;
    return folder;
}

// The folder the command line or the environment asks for, or empty when they name none.
std::string RequestedUserFolder()
{
    if (!ChosenUserFolder().empty())
        return ChosenUserFolder();
    if (const char* overridden = NonEmptyEnvironment("ZARN_USER_DATA_PATH"))
        return overridden;
    if (const char* dataHome = NonEmptyEnvironment("XDG_DATA_HOME")) {
        if (dataHome[0] == '/')
            return dataHome;
    }
    if (const char* home = NonEmptyEnvironment("HOME"))
        return Join(home, ".local/share");
    return std::string();
}

// An absolute spelling of `folder` without "." and ".."; empty when it is unusable as the user
// folder (empty, the file-system root, or climbing above it).
std::string UsableUserFolder(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    std::string absolute = IsSeparator(folder[0]) ? folder : Join(WorkingFolder(), folder);
    if (absolute.empty() || !IsSeparator(absolute[0]))
        return std::string();
    std::vector<std::string> components = SplitComponents(absolute.c_str());
    if (!ResolveDots(components) || components.empty())
        return std::string();
    std::string path;
    for (const std::string& component : components)
        path += "/" + component;
    return path;
}

}  // namespace

void SetUserFolder(const std::string& folder)
{
    ChosenUserFolder() = folder;
}

ResolvedPath ResolvePath(const char* root, const char* name)
{
    ResolvedPath result;
    std::vector<std::string> nameComponents = SplitComponents(name);
    if (!ResolveDots(nameComponents)) {
        result.status = FileStatus::OutsideRoot;
        return result;
    }
    // A root of its own, or one in the data home (the working folder while there is none).
    if (IsSeparator(root[0]))
        result.path = "/";
    else
        result.path = GetDataHome();
    AppendResolved(result.path, SplitComponents(root));
    AppendResolved(result.path, nameComponents);
    if (result.path.empty())
        result.path = ".";
    return result;
}

ResolvedPath ResolvePath(const char* path)
{
    return ResolvePath(IsSeparator(path[0]) ? "/" : "", path);
}


UserFolder GetUserFolder()
{
    UserFolder result;
    result.path = UsableUserFolder(RequestedUserFolder());
    if (!result.path.empty() && MakeFolderWithParents(result.path))
        return result;
    return GetFallbackUserFolder();
}

UserFolder GetFallbackUserFolder()
{
    UserFolder result;
    result.isFallback = true;
    result.path = UsableUserFolder("UserData");
    if (result.path.empty())
        result.path = "UserData";  // the working folder cannot be named: still never empty or the root
    MakeFolderWithParents(result.path);
    return result;
}

}  // namespace platform
