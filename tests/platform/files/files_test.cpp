/*
 * Checks path resolution, folder listings, whole-file reads and writes, removal and the choice of
 * user folder against real files on disk. The tests lay files down with the support helpers under
 * exact names, reach them through the platform calls in another letter case or with backslashes,
 * then check both the returned status and what is left on disk. The fixture makes a fresh folder
 * the working folder, so relative paths stay inside it. Working folder, file size limit and
 * environment belong to the whole process, so a test that changes the limit or the environment
 * must undo it before it ends.
 */
#include "platform/files/FileIo.h"
#include "platform/files/Paths.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::FileStatus;

// Every test runs in a fresh temporary folder that is also the working folder.
class FilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.Make("zarn-files-"));
        temp_.Enter();
        folder_ = temp_.Path();
    }

    // Marks folders with a trailing slash, so one comparison checks names, order and kind
    // together.
    static std::vector<std::string> Names(const platform::FolderListing& listing)
    {
        std::vector<std::string> names;
        for (const platform::FolderEntry& entry : listing.entries)
            names.push_back(entry.isFolder ? entry.name + "/" : entry.name);
        return names;
    }

    cTempFolder temp_;
    std::string folder_;
};

TEST_F(FilesTest, PathsResolveWithEitherSeparatorAndAnyLetterCase)
{
    // Tie and tie lie side by side, so these tests need a file system that tells letter case
    // apart.
    WriteFile("Data/Scripts/x", "");
    WriteFile("Data/Scripts/Tie", "");
    WriteFile("Data/Scripts/tie", "");
    // Parts that exist take their spelling from disk and the rest keep the given one: in
    // "data/Missing/Sub/f" only "data" changes. A missing file still resolves with Ok, so that it
    // can be created. Levels does not exist either, but the ".." after it cancels it.
    struct Case {
        const char* root;
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "data/scripts/X", "Data/Scripts/x"},
        {"", "Data\\Scripts\\x", "Data/Scripts/x"},
        {"", "DATA\\scripts/./Levels/../x", "Data/Scripts/x"},
        {"Data", "scripts\\X", "Data/Scripts/x"},
        {"data", "/Scripts//x", "Data/Scripts/x"},  // a leading separator stays below the root
        {"", "data/scripts/TIE", "Data/Scripts/Tie"},  // ties go to the first in byte order
        {"", "data/scripts/tie", "Data/Scripts/tie"},  // an exact match wins
        {"", "data/scripts/New.zsc", "Data/Scripts/New.zsc"},
        {"", "data/Missing/Sub/f", "Data/Missing/Sub/f"},
        {"", "", "."},
    };
    for (const Case& c : cases) {
        platform::ResolvedPath resolved = platform::ResolvePath(c.root, c.name);
        EXPECT_EQ(resolved.status, FileStatus::Ok) << c.root << " | " << c.name;
        EXPECT_EQ(resolved.path, c.expected) << c.root << " | " << c.name;
    }
    // An absolute path is matched in the same way, below folders whose spelling is already exact.
    const std::string absolute = folder_ + "/DATA\\scripts/X";
    EXPECT_EQ(platform::ResolvePath(absolute.c_str()).path, folder_ + "/Data/Scripts/x");
}

TEST_F(FilesTest, PathsThatLeaveTheirRootAreRefused)
{
    // What counts is where the path stands at each step, not where it ends. "Data/../../x" goes
    // one down, back to the root, then one above it. "Worlds/../../User/x" leaves Data in the same
    // way, even though it stays inside the working folder.
    struct Case {
        const char* root;
        const char* name;
    } cases[] = {
        {"", ".."}, {"", "../x"}, {"", "Data/../../x"}, {"", "a\\b\\..\\..\\..\\c"},
        {"Data", "../Secret"}, {"Data", "Worlds/../../User/x"}, {"/", "/../etc"},
    };
    for (const Case& c : cases) {
        platform::ResolvedPath resolved = platform::ResolvePath(c.root, c.name);
        EXPECT_EQ(resolved.status, FileStatus::OutsideRoot) << c.root << " | " << c.name;
        EXPECT_TRUE(resolved.path.empty());
    }
    // From an inner folder, ".." names a real folder that could be written to. "../inner" would
    // even lead back to where the test stands, and is still refused.
    std::filesystem::create_directory("inner");
    std::filesystem::current_path("inner");
    EXPECT_EQ(platform::WriteWholeFile("..\\escaped", "x", 1), FileStatus::OutsideRoot);
    EXPECT_EQ(platform::GetFileInfo("../inner").status, FileStatus::OutsideRoot);
    EXPECT_EQ(platform::ListFolder("../*").status, FileStatus::OutsideRoot);
    EXPECT_EQ(platform::RemoveFile("a/../../x"), FileStatus::OutsideRoot);
    // Looks in the parent folder itself, since a status alone would not prove that nothing was
    // written there.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/escaped"));
}

TEST_F(FilesTest, ListingsMatchWildcardsAndComeSortedIgnoringCase)
{
    for (const char* name : {"profile1.zsc", "Profile2.ZSC", "profile10.zsc", "profile.zsc", "ab.zsc",
                             "a_b.zsc", "A.zsc", "tie.zsc", "Tie.zsc", "notes.txt"})
        WriteFile(std::string("Users/") + name, "");
    std::filesystem::create_directory("Users/Sub.zsc");

    // A question mark stands for exactly one character: profile.zsc has none in that place and
    // profile10.zsc has two, so both are left out.
    EXPECT_EQ(Names(platform::ListFolder("users\\PROFILE?.zsc")),
              (std::vector<std::string>{"profile1.zsc", "Profile2.ZSC"}));
    // The order shows that letters compare as capitals: "ab" comes before "a_b" because B (66) is
    // below the underscore (95), while a small b (98) would not be. Numbers are not treated as
    // such, so profile10 precedes Profile2. Names equal but for case go in byte order, Tie before
    // tie.
    EXPECT_EQ(Names(platform::ListFolder("Users/*.zsc")),
              (std::vector<std::string>{"A.zsc", "ab.zsc", "a_b.zsc", "profile.zsc", "profile1.zsc",
                                        "profile10.zsc", "Profile2.ZSC", "Sub.zsc/", "Tie.zsc", "tie.zsc"}));
    // Ten files and one folder: the entries "." and ".." are not listed.
    EXPECT_EQ(Names(platform::ListFolder("Users/*")).size(), 11u);

    platform::FolderListing missing = platform::ListFolder("Nowhere/*.zsc");
    EXPECT_EQ(missing.status, FileStatus::NotFound);
    EXPECT_TRUE(missing.entries.empty());
}

TEST_F(FilesTest, WholeFileReadsReportShortReads)
{
    WriteFile("Data/hello.txt", "hello");
    platform::FileInfo info = platform::GetFileInfo("data\\HELLO.txt");
    ASSERT_TRUE(info.Exists());
    EXPECT_FALSE(info.isFolder);
    EXPECT_FALSE(info.readOnly);
    EXPECT_EQ(info.size, 5);
    EXPECT_TRUE(platform::GetFileInfo("data").isFolder);
    EXPECT_EQ(platform::GetFileInfo("Data/none").status, FileStatus::NotFound);

    char buffer[8] = {};
    platform::ReadResult whole = platform::ReadWholeFile("Data/hello.txt", buffer, 5);
    EXPECT_EQ(whole.status, FileStatus::Ok);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // Asking for 8 bytes of a 5-byte file is reported as a short read, with the count telling how
    // much of the buffer is valid.
    platform::ReadResult tooFew = platform::ReadWholeFile("Data/hello.txt", buffer, 8);
    EXPECT_EQ(tooFew.status, FileStatus::ShortRead);
    EXPECT_EQ(tooFew.bytesRead, 5);
    EXPECT_EQ(platform::ReadWholeFile("Data/none", buffer, 1).status, FileStatus::NotFound);
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileIntact)
{
    WriteFile("User/config.zsc", "old contents");
    const std::string replacement(4096, 'n');

    // The system refuses to let any file grow past 8 bytes, so writing the temporary file fails.
    FileStatus failed = FileStatus::Ok;
    {
        // The limit applies to the process, so it is confined to this block with nothing but the
        // one write inside. The checks and the second write need it lifted.
        const cFileSizeLimit limit(8);
        failed = platform::WriteWholeFile("user/Config.zsc", replacement.data(), 4096);
    }

    EXPECT_EQ(failed, FileStatus::Failed);
    EXPECT_EQ(ReadFile("User/config.zsc"), "old contents");
    // The listing also proves that no temporary file stays behind and that the old spelling of the
    // name is kept.
    EXPECT_EQ(Names(platform::ListFolder("User/*")), std::vector<std::string>{"config.zsc"});
    // Writing does not create a missing folder.
    EXPECT_EQ(platform::WriteWholeFile("Nowhere/config.zsc", "x", 1), FileStatus::Failed);

    ASSERT_EQ(platform::WriteWholeFile("user/Config.zsc", replacement.data(), 4096), FileStatus::Ok);
    EXPECT_EQ(ReadFile("User/config.zsc"), replacement);
    EXPECT_EQ(Names(platform::ListFolder("User/*")), std::vector<std::string>{"config.zsc"});
}

TEST_F(FilesTest, ReadOnlyFilesAreRefusedEvenForTheSuperuser)
{
    WriteFile("Data/Worlds/locked.zsc", "kept");
    // The superuser could open this file for writing in spite of its mode, so the refusal has to
    // come from looking at the permission bits.
    chmod("Data/Worlds/locked.zsc", 0444);
    EXPECT_TRUE(platform::GetFileInfo("Data/Worlds/locked.zsc").readOnly);
    EXPECT_EQ(platform::WriteWholeFile("data/worlds/LOCKED.zsc", "lost", 4), FileStatus::ReadOnly);
    EXPECT_EQ(platform::RemoveFile("Data/Worlds/locked.zsc"), FileStatus::ReadOnly);
    EXPECT_EQ(ReadFile("Data/Worlds/locked.zsc"), "kept");
}

TEST_F(FilesTest, NewFilesAndFoldersTakeAnExistingCaseVariant)
{
    WriteFile("Saves/Config.zsc", "old");
    // The write must land in the existing Config.zsc; a second file differing only in case would
    // show up in the listing below.
    ASSERT_EQ(platform::WriteWholeFile("saves\\config.ZSC", "new", 3), FileStatus::Ok);
    ASSERT_EQ(platform::WriteWholeFile("saves/NewOne.zsc", "", 0), FileStatus::Ok);
    EXPECT_EQ(Names(platform::ListFolder("Saves/*")), (std::vector<std::string>{"Config.zsc", "NewOne.zsc"}));
    EXPECT_EQ(ReadFile("Saves/Config.zsc"), "new");

    EXPECT_EQ(platform::MakeFolder("SAVES"), FileStatus::AlreadyExists);
    EXPECT_EQ(platform::MakeFolder("saves/Sub"), FileStatus::Ok);
    // One level is made at a time: Saves/Deep does not exist, so Sub cannot be made in it.
    EXPECT_EQ(platform::MakeFolder("Saves/Deep/Sub"), FileStatus::Failed);
    EXPECT_TRUE(std::filesystem::is_directory("Saves/Sub"));

    EXPECT_EQ(platform::RemoveFile("SAVES/newone.zsc"), FileStatus::Ok);
    EXPECT_EQ(platform::RemoveFile("Saves/NewOne.zsc"), FileStatus::NotFound);
    // Folders are not removed by the file call, not even empty ones.
    EXPECT_EQ(platform::RemoveFile("Saves/Sub"), FileStatus::Failed);
}

// A FIFO where a file is expected would block an ordinary open until a writer came: only regular
// files are files.
TEST_F(FilesTest, AFifoIsNoFileAndNothingWaitsOnIt)
{
    cWatchedFifo fifo(folder_ + "/config.zsc");
    ASSERT_TRUE(fifo.Made());
    // Two things are checked at once: the call does not block on the FIFO, and it answers as if no
    // such file existed.
    EXPECT_FALSE(fifo.WaitsOn([] { EXPECT_EQ(platform::GetFileInfo("CONFIG.zsc").status, FileStatus::NotFound); }));
    EXPECT_FALSE(fifo.WaitsOn([] {
        char byte = 0;
        EXPECT_EQ(platform::ReadWholeFile("config.zsc", &byte, 1).status, FileStatus::NotFound);
    }));
    EXPECT_FALSE(fifo.WaitsOn([] {
        std::FILE* file = platform::OpenFileForReading("config.zsc");
        EXPECT_EQ(file, nullptr);
        // EXPECT_EQ does not stop the test, so a file opened against expectation is still closed.
        if (file != nullptr)
            std::fclose(file);
    }));
    // A folder stays a folder; a plain file opens.
    std::filesystem::create_directory(folder_ + "/Sub");
    char byte = 0;
    // A folder is told apart from a FIFO here: reading it fails, but it is not reported as
    // missing.
    EXPECT_EQ(platform::ReadWholeFile("Sub", &byte, 1).status, FileStatus::Failed);
    EXPECT_EQ(platform::OpenFileForReading("Sub"), nullptr);
    WriteFile("plain", "x");
    std::FILE* plain = platform::OpenFileForReading("PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::fgetc(plain), 'x');
    std::fclose(plain);
}

TEST_F(FilesTest, UserFolderFollowsTheEnvironmentAndFallsBack)
{
    const char* names[] = {"ZARN_USER_DATA_PATH", "XDG_DATA_HOME", "HOME"};
    std::vector<std::string> saved;
    // Kept apart from the values because an empty variable and an unset one both save as "", yet
    // have to be restored differently.
    std::vector<bool> wasSet;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        wasSet.push_back(value != nullptr);
        saved.push_back(value != nullptr ? value : "");
    }
    WriteFile("plain-file", "");
    const std::string fallback = folder_ + "/UserData";
    // The override comes first, then XDG_DATA_HOME, then .local/share in HOME. A relative
    // XDG_DATA_HOME is passed over, while a relative override is taken from the working folder.
    // "/" and "/tmp/.." both come to the root folder and are turned down, and plain-file/sub
    // cannot be made below a file; all three end in the fallback.
    struct Case {
        std::string overridden, dataHome, home, expected;
    } cases[] = {
        {folder_ + "/override/", folder_ + "/xdg", folder_ + "/home", folder_ + "/override"},
        {"", folder_ + "/xdg", folder_ + "/home", folder_ + "/xdg"},
        {"", "relative", folder_ + "/home", folder_ + "/home/.local/share"},
        {"relative/../override", "", "", folder_ + "/override"},
        {"/", "", "", fallback},
        {"/tmp/..", "", "", fallback},
        {folder_ + "/plain-file/sub", "", "", fallback},
        {"", "", "", fallback},
    };
    // Empty strings stand for variables without a value. The checks use EXPECT, so a failing row
    // does not leave the test before the environment is restored.
    for (const Case& c : cases) {
        setenv("ZARN_USER_DATA_PATH", c.overridden.c_str(), 1);
        setenv("XDG_DATA_HOME", c.dataHome.c_str(), 1);
        setenv("HOME", c.home.c_str(), 1);
        platform::UserFolder user = platform::GetUserFolder();
        EXPECT_EQ(user.path, c.expected) << c.overridden << " | " << c.dataHome << " | " << c.home;
        EXPECT_EQ(user.isFallback, c.expected == fallback) << c.overridden;
        // The folder must exist after the call, although the test creates none of these folders
        // itself.
        EXPECT_TRUE(std::filesystem::is_directory(user.path)) << user.path;
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (wasSet[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace
