// The rules every file the game names from outside input and every file it writes keep: a profile is
// only ever "profile" and a number, a name from a script, the console or the editor never reaches
// outside the folder it is looked up in, names written between quotes carry no byte that would end
// the quote or the line, and a file is replaced whole or not at all.
#pragma once

#include "base/String.h"

class cFS_File;
class cModule;

namespace game
{

// "profile" followed by one or more decimal digits: the only stems the game makes for profiles.
bool IsProfileStem(const cString& stem);
// IsProfileStem; when it is not, the module logs a level-2 warning that it cannot `action` ("load",
// "save", "set") the profile.
bool AcceptProfileStem(const cModule& module, const char* action, const cString& stem);
// False for a name that could reach outside its folder: a ".." component, a drive letter (any ':'),
// or a leading separator.
bool StaysInFolder(const cString& name);
// The one gate for every world, level and bug kind name that comes from a script, the console or the
// editor: StaysInFolder; when the name does not, the module logs a level-2 warning that it cannot
// `action` ("load", "save") the `kind` ("world", "level", ...) and the caller reads or writes nothing.
bool AcceptFolderName(const cModule& module, const char* action, const char* kind, const cString& name);
// The name without the bytes that would break a quoted script word or its line: '"', '\'', LF, CR.
cString CleanName(const cString& name);
// Whether the file at path (a file-system path) exists.
bool FileExists(const cString& path);
// Replaces the file at path (a file-system path, "@..." for the user folder) by the text, through the
// file system's whole-file write. False, with the old file left as it was, when it cannot be written.
bool WriteTextFile(const cString& path, const cString& text);
// The number property of the level and of the world that the closing line of each half of a saved
// mission sets: the number of the save that wrote the half. It is locked, so neither module's own
// script writes it; only that closing line does.
extern const char SaveNumberProperty[];
// Save numbers count up to this and start again at 1; a property's float holds each exactly.
constexpr int LastSaveNumber = 9999999;
// The closing line of each half of save number n: "sp \"Save_Number\" n" and CR LF, written last.
cString SaveNumberLine(int number);
// The save number that the file's last line names as a closing line, or 0 when its last line is no
// closing line: the half was cut short (also at a line end) or never closed.
int SaveNumberOf(cFS_File* file);
// Whether the file's bytes end with a line end: CR LF, as every line the game writes does, or the
// lone LF of a file edited with a tool that writes Unix line ends. A file cut short by a kill or a
// damaged disk almost never does. False for a file without bytes.
bool EndsWithLine(cFS_File* file);
// Keeps a copy of the file's bytes (read from path) beside it, as path + ".damaged", or + ".damaged2"
// up to ".damaged9" when the earlier names hold other bytes. The name of the copy without its
// folder (an existing copy of the same bytes counts), or "" when none could be made.
cString KeepDamagedCopy(const cString& path, cFS_File* file);

} // namespace game
