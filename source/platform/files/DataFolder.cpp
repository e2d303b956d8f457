/*
 * Finds the folder that holds the game's data and remembers it for the process. DataPlaces lists
 * the candidates in order of preference, FindData takes the first one with the init script, and
 * the caller stores its choice with SetDataHome. Folders are compared as text, so they are brought
 * to one normal form first. The `installed` mark travels with a place from the list to
 * IsInReadOnlyDataHome, which uses it to tell whether a path lies in a read-only home.
 */
#include "platform/files/DataFolder.h"

#include "platform/files/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

DataPlace& DataHome()
{
    static DataPlace home;
    return home;
}

std::string Normal(const std::string& folder)
{
    // Works on the text alone and looks up no symbolic links: "/usr/bin/../share/moltara/" becomes
    // "/usr/share/moltara". The loop drops the closing slash but leaves a bare "/" alone.
    std::string text = std::filesystem::path(folder).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string Absolute(const std::string& folder)
{
    if (!folder.empty() && folder[0] == '/')
        return Normal(folder);
    char buffer[4096];
    // Without a working folder the path stays relative, and AddPlace then leaves it out of the
    // list.
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return Normal(folder);
    return Normal(std::string(buffer) + "/" + folder);
}

void AddPlace(std::vector<DataPlace>& places, const std::string& folder, bool installed)
{
    if (folder.empty() || folder[0] != '/')
        return;
    const std::string normal = Normal(folder);
    for (const DataPlace& place : places) {
        // The first entry wins and keeps its own `installed` mark, so a working folder that is
        // also a shared data folder counts as not installed.
        if (place.folder == normal)
            return;
    }
    places.push_back({normal, installed});
}

bool HoldsData(const std::string& folder)
{
    const ResolvedPath script = ResolvePath(folder.c_str(), "Data/Scripts/init.zsc");
    struct stat info;
    return script.status == FileStatus::Ok && stat(script.path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ProgramFolder()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    // readlink writes no closing zero, so the string is built from the returned length.
    const std::string program(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

}  // namespace

std::vector<DataPlace> DataPlaces(const std::string& workingFolder, const std::string& programFolder,
                                  const char* xdgDataDirs)
{
    std::vector<DataPlace> places;
    AddPlace(places, workingFolder, false);
    if (!programFolder.empty()) {
        AddPlace(places, programFolder + "/run", false);
        // For a program in /usr/bin this is /usr/share/moltara, the same place the default list
        // below gives, and AddPlace keeps it once.
        AddPlace(places, programFolder + "/../share/moltara", true);
    }
    const std::string shared =
        xdgDataDirs != nullptr && xdgDataDirs[0] != '\0' ? xdgDataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // For "/a:/b" `start` goes 0, 3, 6 and the loop ends, as 6 is past the size of 5. A closing
    // colon leaves one empty piece, which is skipped.
    while (start <= shared.size()) {
        std::size_t colon = shared.find(':', start);
        if (colon == std::string::npos)
            colon = shared.size();
        const std::string folder = shared.substr(start, colon - start);
        if (!folder.empty())
            AddPlace(places, folder + "/moltara", true);
        start = colon + 1;
    }
    return places;
}

DataSearch FindData(const std::vector<DataPlace>& places)
{
    DataSearch search;
    for (const DataPlace& place : places) {
        // Noted before the test, so `looked` names every folder tried, the found one included. If
        // none fits, `found` stays as default-made.
        search.looked.push_back(place.folder);
        if (HoldsData(place.folder)) {
            search.found = place;
            break;
        }
    }
    return search;
}

DataSearch FindGameData()
{
    return FindData(DataPlaces(Absolute("."), ProgramFolder(), std::getenv("XDG_DATA_DIRS")));
}

DataSearch FindDataIn(const std::string& folder)
{
    // The folder is the sole candidate and is marked as not installed, so no path in it counts as
    // read-only once it is the data home.
    return FindData({{Absolute(folder), false}});
}

std::string DataNotFoundMessage(const DataSearch& search)
{
    std::string text = "Cannot find the game's data. Looked in: ";
    for (std::size_t i = 0; i < search.looked.size(); ++i)
        text += (i > 0 ? ", " : "") + search.looked[i];
    return text + ".";
}

void SetDataHome(const DataPlace& place)
{
    DataHome() = place;
}

const std::string& GetDataHome()
{
    // Refers to the stored place itself, so a later SetDataHome changes what the caller sees
    // through it.
    return DataHome().folder;
}

bool IsInReadOnlyDataHome(const std::string& path)
{
    const DataPlace& home = DataHome();
    if (!home.installed || home.folder.empty())
        return false;
    const std::string absolute = Absolute(path);
    // The slash test keeps a neighbour out: with the home /usr/share/moltara,
    // "/usr/share/moltara2/x" has the same beginning but a "2" where the slash must be. The index
    // is in range, since a path that begins with the home and is not equal to it must be longer.
    return absolute == home.folder ||
           (absolute.compare(0, home.folder.size(), home.folder) == 0 && absolute[home.folder.size()] == '/');
}

}  // namespace platform
