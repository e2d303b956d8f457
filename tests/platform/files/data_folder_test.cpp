// The search for the game's data over a table of folder layouts (the working folder, "run" beside the
// program, "../share/moltara" beside it, $XDG_DATA_DIRS set, unset and empty, none), and the data
// home found: relative paths resolve in it, and an installed one is never written.
#include "platform/files/DataFolder.h"
#include "platform/files/FileIo.h"
#include "platform/files/Paths.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::FileStatus;

class DataFolderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.Make("zarn-data-search-")); }
    // The data home is shared by the whole process, so it is set back to an empty place; otherwise
    // later tests would resolve relative paths in a deleted folder.
    void TearDown() override { platform::SetDataHome(platform::DataPlace()); }

    std::string At(const std::string& place) const { return temp.Path() + "/" + place; }
    // A place holding the data: its start-up script, in the letter case the sample data has.
    void PutData(const std::string& place) const { WriteFile(At(place) + "/Data/Scripts/init.zsc", "echo\r\n"); }

    cTempFolder temp;
};

TEST_F(DataFolderTest, TheFirstPlaceHoldingTheStartUpScriptIsUsed)
{
    struct Case {
        const char* what;
        // Several places can hold the data at once, which is how a row shows that the earlier
        // place wins.
        std::vector<std::string> holding;  // places given the data
        const char* xdg;                   // $XDG_DATA_DIRS; null: unset
        const char* found;                 // the place expected, "" for none
        bool installed;
    };
    // The relative entry in the middle must be skipped without ending the list: the order table
    // below expects xdg1 and xdg2 but nothing from between them.
    const std::string xdg = At("xdg1") + ":relative/ignored:" + At("xdg2");
    const Case cases[] = {
        {"working folder first", {"work", "prog/bin/run", "prog/share/moltara"}, xdg.c_str(), "work", false},
        {"the build tree's run beside the program", {"prog/bin/run", "prog/share/moltara"}, xdg.c_str(),
         "prog/bin/run", false},
        {"an install's share", {"prog/share/moltara", "xdg1/moltara"}, xdg.c_str(), "prog/share/moltara", true},
        {"the first shared folder that holds it", {"xdg2/moltara"}, xdg.c_str(), "xdg2/moltara", true},
        {"an empty XDG_DATA_DIRS still finds the install", {"prog/share/moltara"}, "", "prog/share/moltara", true},
        {"unset, likewise", {"prog/share/moltara"}, nullptr, "prog/share/moltara", true},
        {"a Data folder without the start-up script holds nothing", {}, xdg.c_str(), "", false},
        {"none", {}, xdg.c_str(), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty folder, so data put down for an earlier row cannot be
        // found.
        std::filesystem::remove_all(temp.Path());
        // The working folder gets the script folder but no script in every row, so rows that
        // expect another place also prove that the folders alone do not count.
        std::filesystem::create_directories(At("work/Data/Scripts"));
        std::filesystem::create_directories(At("prog/bin"));
        for (const std::string& place : c.holding)
            PutData(place);
        const platform::DataSearch search =
            platform::FindData(platform::DataPlaces(At("work"), At("prog/bin"), c.xdg));
        // At("") would give the temporary folder with a slash, so "nothing found" is compared with
        // an empty string instead.
        EXPECT_EQ(c.found[0] == '\0' ? "" : At(c.found), search.found.folder);
        EXPECT_EQ(c.installed, search.found.installed);
    }

    // Every place in order, each once, the share folder named without its "..".
    struct Looked {
        const char* xdg;
        std::vector<std::string> places;
    };
    // With the program's folder name added, prog/share becomes prog/share/moltara, which is
    // already in the list from the program's own place and must not appear twice. work becomes
    // work/moltara, which is new, so four places remain.
    const std::string repeated = At("work") + ":" + At("prog/share");
    // Unset and empty are treated alike: both fall back to /usr/local/share and /usr/share.
    const Looked orders[] = {
        {xdg.c_str(),
         {At("work"), At("prog/bin/run"), At("prog/share/moltara"), At("xdg1/moltara"), At("xdg2/moltara")}},
        {nullptr,
         {At("work"), At("prog/bin/run"), At("prog/share/moltara"), "/usr/local/share/moltara", "/usr/share/moltara"}},
        {"", {At("work"), At("prog/bin/run"), At("prog/share/moltara"), "/usr/local/share/moltara", "/usr/share/moltara"}},
        {repeated.c_str(), {At("work"), At("prog/bin/run"), At("prog/share/moltara"), At("work/moltara")}},
    };
    // With all data gone the search finds nothing and runs to its end, so "looked" holds the
    // complete order.
    std::filesystem::remove_all(temp.Path());
    for (const Looked& order : orders) {
        const platform::DataSearch search = platform::FindData(platform::DataPlaces(At("work"), At("prog/bin"), order.xdg));
        EXPECT_FALSE(search.Found());
        EXPECT_EQ(order.places, search.looked);
    }
    EXPECT_EQ("Cannot find the game's data. Looked in: /a, /b/moltara.",
              platform::DataNotFoundMessage(platform::FindData({{"/a", false}, {"/b/moltara", true}})));
}

TEST_F(DataFolderTest, RelativePathsResolveInTheDataHomeAndAnInstalledOneIsNeverWritten)
{
    PutData("share/moltara");
    WriteFile(At("share/moltara/Data/Worlds/field.zsc"), "world\r\n");
    const std::string home = At("share/moltara");
    // The same calls run against a writable home and then an installed one, and only the flag
    // differs. Each round must leave the files as it found them for the next.
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "a writable copy");
        platform::SetDataHome({home, installed});
        EXPECT_EQ(home + "/Data/Worlds/field.zsc", platform::ResolvePath("Data", "worlds\\FIELD.zsc").path);
        EXPECT_EQ(home + "/Data/Worlds/field.zsc", platform::ResolvePath("data/Worlds/field.zsc").path);
        // Paths of their own stay where they are.
        EXPECT_EQ("/tmp/x", platform::ResolvePath("/tmp/x").path);
        // An installed home reports its files as read-only even though their permissions allow
        // writing.
        EXPECT_EQ(installed, platform::GetFileInfo("Data/Worlds/field.zsc").readOnly);

        const FileStatus refusedOrOk = installed ? FileStatus::ReadOnly : FileStatus::Ok;
        EXPECT_EQ(refusedOrOk, platform::WriteWholeFile("Data/Worlds/new.zsc", "x", 1));
        EXPECT_EQ(refusedOrOk, platform::WriteWholeFile("Data/Worlds/field.zsc", "y", 1));
        // A refused folder is reported as Failed, not as ReadOnly like the file calls.
        EXPECT_EQ(installed ? FileStatus::Failed : FileStatus::Ok, platform::MakeFolder("Data/Saved"));
        // Read from disk and not through the platform calls, so it shows what was really changed:
        // "y" in the writable home, the old text in the installed one.
        EXPECT_EQ(installed ? "world\r\n" : "y", ReadFile(home + "/Data/Worlds/field.zsc"));
        EXPECT_EQ(refusedOrOk, platform::RemoveFile("Data/Worlds/field.zsc"));
        EXPECT_EQ(installed, std::filesystem::exists(home + "/Data/Worlds/field.zsc"));
        // Restores the state for the next round: the writable round has removed field.zsc and made
        // Saved and new.zsc. This goes past the platform calls, which would refuse it in the
        // installed home.
        WriteFile(home + "/Data/Worlds/field.zsc", "world\r\n");
        std::filesystem::remove_all(home + "/Data/Saved");
        std::filesystem::remove(home + "/Data/Worlds/new.zsc");
    }
    // Outside the installed home everything is written as before.
    EXPECT_EQ(FileStatus::Ok, platform::WriteWholeFile((At("elsewhere.txt")).c_str(), "z", 1));
}

}  // namespace
