/*
 * Exercises cFileSystem and cFS_File on a real disk, inside a temporary folder that is the working
 * folder of the test. WriteFile and ReadFile prepare and check files directly while the engine
 * opens, edits and closes the same paths, so what the engine reports is compared with what the
 * disk holds. Changes gather in the open file and reach the disk through Flush, CloseFile or
 * Shutdown. Warnings arrive in g_logged through the sink of a console that is set up before the
 * file system and deleted after it.
 */
#include "engine/core/Console.h"
#include "engine/core/FileSystem.h"
#include "engine/core/SoundData.h"
#include "engine/render/Jpeg.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_logged;

void CaptureLine(const cString& line)
{
    g_logged.push_back(static_cast<const char*>(line));
}

// Every test runs in a fresh temporary working folder, with the user folder inside it.
class FileSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Make("zarn-fs-"));
        // The relative Data/ and User/ paths in the tests depend on this folder being the working
        // one.
        temp.Enter();
        folder = temp.Path();
        userFolder = folder + "/home";
        // Set before the file system is built, so that "@" paths and GetUserDataPath lead into the
        // temporary folder and not to the real user's files.
        setenv("ZARN_USER_DATA_PATH", userFolder.c_str(), 1);

        g_logged.clear();
        console = new cConsole();
        console->Init();
        console->SetLineSink(CaptureLine);
        g_console = console;
        fileSystem = new cFileSystem();
    }

    void TearDown() override
    {
        delete fileSystem;
        delete console;
        unsetenv("ZARN_USER_DATA_PATH");
        temp.Remove();
    }

    // Reads from the start wherever the position was and leaves it at the end, so a caller that
    // wants to write from the start has to seek back first.
    static std::string Text(cFS_File* file)
    {
        std::string text(file->GetSize(), '\0');
        file->Seek(0);
        file->Read(text.data(), file->GetSize());
        return text;
    }

    cTempFolder temp;
    std::string folder;
    std::string userFolder;
    cConsole* console = nullptr;
    cFileSystem* fileSystem = nullptr;
};

TEST_F(FileSystemTest, PathsNameTheirRootByTheirFirstCharacter)
{
    struct Case
    {
        const char* path;
        std::string expectedPath;
        std::string onDisk;
    };
    // "@" picks the user folder, "#" picks User/, and a path without a mark goes under Data/. In
    // the second case GetPath still shows the backslashes as given, although the file is found in
    // nested folders.
    const Case cases[] = {
        // The data and the scripts spell folders in any case.
        {"Scripts/x", "Data/Scripts/x", "data/scripts/X"},
        {"@TovinGames\\Moltara\\config.zsc", userFolder + "/TovinGames\\Moltara\\config.zsc",
            userFolder + "/TovinGames/Moltara/config.zsc"},
        {"#profile1.zsc", "User/profile1.zsc", "User/profile1.zsc"},
        {"Worlds/Meadow.zsc", "Data/Worlds/Meadow.zsc", "Data/Worlds/Meadow.zsc"},
    };
    for (const Case& c : cases)
    {
        // The file holds its own request path as content, so comparing the text later proves that
        // the intended file was opened.
        WriteFile(c.onDisk, c.path);
        cFS_File* file = fileSystem->Open(c.path);
        EXPECT_STREQ(file->GetPath(), c.expectedPath.c_str());
        EXPECT_TRUE(file->Exists()) << c.path;
        EXPECT_TRUE(file->IsWritable());
        EXPECT_EQ(Text(file), c.path);
        // Written back, the bytes replace the file found, whatever its case.
        file->Seek(0);
        // Writing alone replaces bytes from the position on and keeps the rest: without Free,
        // "Scripts/x" would become "new", CR LF and a leftover "ts/x".
        file->Free();
        EXPECT_TRUE(file->WriteLine("new"));
        EXPECT_TRUE(fileSystem->CloseFile(file));
        EXPECT_EQ(ReadFile(c.onDisk), "new\r\n") << c.path;
    }
    // Saving to data/scripts/X must not have made a second folder spelled as in the request. The
    // check relies on a disk that tells upper from lower case.
    EXPECT_FALSE(std::filesystem::exists("Data/Scripts"));
}

TEST_F(FileSystemTest, LinesAreWrittenWithCarriageReturnLineFeedAndEndAtAnyLineFeed)
{
    std::filesystem::create_directories("Data/Scripts");
    // Opening a missing file still gives an object to write to; the file appears on disk once it
    // is closed.
    cFS_File* created = fileSystem->Open("Scripts/new.zsc");
    EXPECT_FALSE(created->Exists());
    EXPECT_TRUE(created->WriteLine("first"));
    EXPECT_TRUE(created->WriteLine("second"));
    EXPECT_TRUE(fileSystem->CloseFile(created));
    EXPECT_FALSE(fileSystem->CloseFile(created)); // no longer listed: left alone
    EXPECT_EQ(ReadFile("Data/Scripts/new.zsc"), "first\r\nsecond\r\n");

    WriteFile("Data/lines.zsc", "one\r\ntwo\nstill two\r\n\r\nlone\rcr\r\nlast");
    cFS_File* file = fileSystem->Open("lines.zsc");
    std::vector<std::string> lines;
    // "last" has no line end and still counts as a line. Eof turns true straight after it, so the
    // loop adds no empty line at the end.
    while (!file->Eof())
        lines.push_back(static_cast<const char*>(file->ReadLine()));
    // A file that mixes CR LF and lone LF ends reads line for line; a lone CR stays in its line.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "still two", "", "lone\rcr", "last"}));
    EXPECT_STREQ(file->ReadLine(), "");
    fileSystem->CloseFile(file);

    // A zero byte ends the text of its line; the line itself still ends at CR LF.
    const char zeroLines[] = "ze\0ro\r\nnext\r";
    // The explicit length keeps the zero byte in the middle and leaves out the one that ends the
    // literal.
    WriteFile("Data/zero.zsc", std::string(zeroLines, sizeof(zeroLines) - 1));
    file = fileSystem->Open("zero.zsc");
    EXPECT_TRUE(file->ReadLine() == cString("ze"));
    EXPECT_TRUE(file->ReadLine() == cString("next\r"));
    EXPECT_TRUE(file->Eof());
    fileSystem->CloseFile(file);
}

TEST_F(FileSystemTest, PathsLeavingTheirRootAreRefused)
{
    // A real file beside Data, so "../outside.zsc" would find something if it were followed, and a
    // refusal can't be mistaken for a missing file.
    WriteFile("outside.zsc", "secret");
    struct Case
    {
        const char* path;
        std::string shown;
    };
    const Case cases[] = {
        {"../outside.zsc", "Data/../outside.zsc"},
        {"Worlds\\..\\..\\outside.zsc", "Data/Worlds/../../outside.zsc"},
        {"#../outside.zsc", "User/../outside.zsc"},
        {"@../../outside.zsc", userFolder + "/../../outside.zsc"},
    };
    for (const Case& c : cases)
    {
        g_logged.clear();
        cFS_File* file = fileSystem->Open(c.path);
        EXPECT_FALSE(file->Exists()) << c.path;
        EXPECT_FALSE(file->IsWritable());
        EXPECT_FALSE(file->Write("x", 1));
        // Closing succeeds because the refused write left nothing to save.
        EXPECT_TRUE(fileSystem->CloseFile(file));
        // Opening, writing and closing give one warning together. It shows the path with its root
        // in front and with forward slashes.
        EXPECT_EQ(g_logged, std::vector<std::string>{
                                "FileSystem[FILESYSTEM]: Warning: Cannot open file '" + c.shown + "'. Outside its folder."});
    }
    EXPECT_EQ(ReadFile("outside.zsc"), "secret");
}

TEST_F(FileSystemTest, FailedWriteKeepsTheOldFileAndSaysSoOnce)
{
    WriteFile("User/saves/profile1.zsc", "old profile");
    cFS_File* file = fileSystem->Open("#saves\\profile1.zsc");
    file->Free();
    const std::string replacement(4096, 'n');
    ASSERT_TRUE(file->Write(replacement.data(), static_cast<int>(replacement.size())));

    // The system refuses to let any file grow past 8 bytes, so the new file cannot be written: not by
    // the flush, not by the close after it, and not by a flush after a further change.
    bool flushed = true;
    bool closed = true;
    bool flushedAgain = true;
    std::vector<std::string> loggedByFlushAndClose;
    {
        // The limit ends with this block. The outcomes are kept in variables and judged after it,
        // when a failed check can again write its report to a file.
        const cFileSizeLimit limit(8);
        g_logged.clear();
        flushed = file->Flush();
        flushedAgain = file->Flush();
        // Two failed flushes have given one warning, as nothing changed between them. Writing "n"
        // is a new change, so the failing close warns again, which makes the two lines counted at
        // the end.
        loggedByFlushAndClose = g_logged;
        ASSERT_TRUE(file->Write("n", 1));
        closed = fileSystem->CloseFile(file);
    }

    EXPECT_FALSE(flushed);
    EXPECT_FALSE(flushedAgain) << "still unwritten";
    EXPECT_FALSE(closed) << "the change after the failure was tried again, and failed";
    // Written in place, the file would now hold at most 8 bytes of the new text. All 11 old bytes
    // must still be there.
    EXPECT_EQ(ReadFile("User/saves/profile1.zsc"), "old profile");
    const std::string warning =
        "FileSystem[FILESYSTEM]: Warning: Cannot write file 'User/saves/profile1.zsc'. The previous file stays.";
    EXPECT_EQ(loggedByFlushAndClose, std::vector<std::string>{warning});
    EXPECT_EQ(g_logged, std::vector<std::string>(2, warning));
}

TEST_F(FileSystemTest, ReadOnlyFilesAreRefusedEvenForTheSuperuser)
{
    WriteFile("Data/Worlds/locked.zsc", "kept");
    // The superuser can write to a file of mode 0444, so the refusal has to come from the
    // permission bits and not from a trial write.
    chmod("Data/Worlds/locked.zsc", 0444);
    cFS_File* file = fileSystem->Open("Worlds/locked.zsc");
    EXPECT_TRUE(file->Exists());
    EXPECT_FALSE(file->IsWritable());
    EXPECT_EQ(Text(file), "kept");
    EXPECT_FALSE(file->WriteLine("lost"));
    EXPECT_TRUE(fileSystem->CloseFile(file));
    EXPECT_EQ(ReadFile("Data/Worlds/locked.zsc"), "kept");
}

TEST_F(FileSystemTest, ShortReadsFailAndZeroWhatIsMissing)
{
    WriteFile("Data/Models/short.z3d", std::string("\x01\x02\x03\x04\x05\x06", 6));
    cFS_File* file = fileSystem->Open("Models/short.z3d");
    int value = -1;
    EXPECT_TRUE(file->ReadInt(&value));
    EXPECT_EQ(value, 0x04030201);
    EXPECT_FALSE(file->ReadInt(&value)); // two bytes left
    // The bytes 05 and 06 fill the low end and the two missing ones become zero, so nothing of the
    // earlier 0x04030201 remains.
    EXPECT_EQ(value, 0x0605);
    EXPECT_TRUE(file->Eof());
    char bytes[3] = {'x', 'x', 'x'};
    EXPECT_FALSE(file->Read(bytes, 3));
    EXPECT_EQ(std::string(bytes, 3), std::string(3, '\0'));
    // ReadAt takes its own offset and so still works after the position has reached the end. From
    // offset 4 of 6 it gets two bytes and zeroes the third.
    EXPECT_FALSE(file->ReadAt(4, bytes, 3));
    EXPECT_EQ(std::string(bytes, 3), std::string("\x05\x06\0", 3));
    EXPECT_TRUE(file->ReadAt(0, bytes, 2));

    // A missing file holds nothing to read.
    cFS_File* missing = fileSystem->Open("Models/missing.z3d");
    // The variable still holds 0x0605 here, so the zero below shows that a failed read clears it.
    EXPECT_FALSE(missing->ReadInt(&value));
    EXPECT_EQ(value, 0);
}

TEST_F(FileSystemTest, WriteAfterSeekPastTheEndZeroesTheGap)
{
    WriteFile("Data/gap.bin", "ab");
    cFS_File* file = fileSystem->Open("gap.bin");
    // Two bytes, a gap of three zeros from 2 to 4, and the two bytes written at 5 make the size of
    // 7.
    file->Seek(5);
    EXPECT_TRUE(file->Write("cd", 2));
    EXPECT_EQ(file->GetSize(), 7);
    file->Seek(0);
    EXPECT_TRUE(file->Write("A", 1)); // overwrites from the position, the rest stays
    EXPECT_TRUE(fileSystem->CloseFile(file));
    EXPECT_EQ(ReadFile("Data/gap.bin"), std::string("Ab\0\0\0cd", 7));
}

TEST_F(FileSystemTest, FilesStillOpenAtShutdownAreWrittenAndReported)
{
    std::filesystem::create_directories("User");
    cFS_File* file = fileSystem->Open("#unsaved.zsc");
    file->WriteLine("kept");
    // Never written to and not even on disk, yet it is reported below: the warning is about files
    // left open, not about unsaved changes.
    fileSystem->Open("Scripts/read.zsc");
    g_logged.clear();
    // TearDown deletes the file system after this, so its destruction has to cope with a Shutdown
    // already done.
    fileSystem->Shutdown();
    EXPECT_EQ(ReadFile("User/unsaved.zsc"), "kept\r\n");
    EXPECT_EQ(g_logged, (std::vector<std::string>{
                            "FileSystem[FILESYSTEM]: Warning: File 'User/unsaved.zsc' still open at shut-down. Closed.",
                            "FileSystem[FILESYSTEM]: Warning: File 'Data/Scripts/read.zsc' still open at shut-down. Closed.",
                        }));
}

} // namespace

// A FIFO in place of a script, a language file, a JPEG or an Ogg file is not found: the game never
// waits on it.
TEST_F(FileSystemTest, AFifoInPlaceOfAFileIsNotFoundAndNeverWaitedOn)
{
    std::filesystem::create_directories(folder + "/Data/Scripts");
    cWatchedFifo script(folder + "/Data/Scripts/lang4.zln");
    cWatchedFifo picture(folder + "/logo.jpg");
    cWatchedFifo sound(folder + "/music.ogg");
    ASSERT_TRUE(script.Made() && picture.Made() && sound.Made());
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a plain
    // open would hang here. The path differs in case from the one on disk, so the search that
    // ignores case must cope with a FIFO too.
    EXPECT_FALSE(script.WaitsOn([this] {
        cFS_File* file = fileSystem->Open("scripts/LANG4.zln");
        EXPECT_FALSE(file->Exists());
        fileSystem->CloseFile(file);
    }));
    // The picture and sound loaders take paths straight from the working folder, with no Data/ in
    // front, which is why their FIFOs lie beside Data.
    EXPECT_FALSE(picture.WaitsOn([] {
        int width = -1;
        int height = -1;
        EXPECT_EQ(nullptr, JpegFileToRGB(&width, &height, "logo.jpg"));
    }));
    EXPECT_FALSE(sound.WaitsOn([] {
        OggVorbis_File decoder;
        EXPECT_EQ(SoundFileOpen::Missing, OpenSoundFile("music.ogg", &decoder));
    }));
}

// The user folder is asked for at every save and profile: an unusable one is reported once, and a
// file system told to leave the usual folder gives the fallback from then on.
TEST_F(FileSystemTest, TheFallbackUserFolderIsReportedOnce)
{
    const std::string fallback = folder + "/UserData";
    const std::string warning = "Cannot use the user folder. Using '" + fallback + "' instead.";
    EXPECT_EQ(std::string(GetUserDataPath()), userFolder);
    fileSystem->UseFallbackUserFolder();
    // Asking several times shows that the answer stays the same and that the report is not
    // repeated with each call.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(GetUserDataPath()), fallback);
    EXPECT_EQ(std::count(g_logged.begin(), g_logged.end(), "FileSystem[FILESYSTEM]: Error: " + warning), 1)
        << ::testing::PrintToString(g_logged);

    setenv("ZARN_USER_DATA_PATH", "/", 1);
    // The old file system was already told to use the fallback, so a new one is needed to judge
    // "/" for itself. The log is emptied after the delete, so lines from the old one's end don't
    // count, and the member is set again for TearDown to delete.
    delete fileSystem;
    g_logged.clear();
    fileSystem = new cFileSystem();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(GetUserDataPath()), fallback);
    // Counts all lines and not just the matching ones: finding "/" unusable must log one line and
    // nothing else.
    EXPECT_EQ(g_logged.size(), 1u) << ::testing::PrintToString(g_logged);
}
