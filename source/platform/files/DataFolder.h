// Where the game's data is: the place that holds its "Data" folder. The program looks for it once,
// before anything starts, and makes it the data home: from then on every path the engine gives
// without a root of its own (the data folder "Data", the folder "User", the C library's readers of
// sounds and JPEG images, the brand logo) is resolved there instead of in the working folder.
//
// A data home found among the shared folders of an install is never written: nothing below it is
// replaced, made or deleted, and its files read as read-only, so the game's own refusals apply.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct DataPlace {
    std::string folder;      // absolute, without "." and ".."
    bool installed = false;  // one of the shared folders of an install
};

struct DataSearch {
    DataPlace found;                  // its folder is empty when no place holds the data
    std::vector<std::string> looked;  // every place looked in, in order
    bool Found() const { return !found.folder.empty(); }
};

// The places that may hold the data, in the order they are tried: the working folder; "run" beside
// the program (the build tree); "../share/moltara" beside the program (an install); then
// "moltara" in each absolute folder of `xdgDataDirs` (null or empty: "/usr/local/share:/usr/share").
// A place that comes twice is tried once.
std::vector<DataPlace> DataPlaces(const std::string& workingFolder, const std::string& programFolder,
                                  const char* xdgDataDirs);

// The first of the places that holds the game's start-up script, "Data/Scripts/init.zsc" (in any
// letter case).
DataSearch FindData(const std::vector<DataPlace>& places);

// The places of this process (its working folder, its program through /proc/self/exe and
// $XDG_DATA_DIRS), searched.
DataSearch FindGameData();

// The one place the command line names, made absolute, searched alone; never counted as installed.
DataSearch FindDataIn(const std::string& folder);

// "Cannot find the game's data. Looked in: " + the places, separated by ", ", + ".".
std::string DataNotFoundMessage(const DataSearch& search);

// Makes `place` the data home (SetDataHome(DataPlace()) goes back to the working folder). Called
// before other threads start.
void SetDataHome(const DataPlace& place);
// The data home's folder; empty while it is the working folder.
const std::string& GetDataHome();
// Whether a resolved path lies in a data home that is never written.
bool IsInReadOnlyDataHome(const std::string& path);

}  // namespace platform
