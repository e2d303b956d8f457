// The one script interpreter and the registry of the script language's vocabulary: the commands that
// module classes register for their module type and its own system commands, the named constants,
// the named groups of modules, and the current module against which a line without a module path
// runs. It also keeps the localised texts and the character table of the language. It is a module
// itself ("Interpreter", type "INTERPRETER") and the cScriptHost that the module tree calls.
//
// The root: the application object, set with SetRootModule. Wherever the current module is read
// while none is set (or the one set was destroyed), the root stands for it; until a root is set the
// interpreter itself stands for the root.
//
// Threads: the main thread and the job thread both run lines and files. One recursive lock, the
// interpreter lock, is held by every registry operation for its own length, for a whole line and for
// a whole file run, so a file runs whole before the other thread's next line, and the module a line
// or file makes current is never seen by the other thread. No thread waits for the job thread while
// it holds this lock: a command handler that must wait until the job queue is empty calls
// WaitForJobs, which gives the lock up for the wait. The texts and the character table are filled at
// start-up before any job is queued and read afterwards without a lock; group member lists are not
// guarded by this lock either.
//
// A module that is destroyed tells the interpreter (OnModuleDestroyed): from then on it is never used
// as the current module, nor made current again by a line or file that remembered it.
#pragma once

#include "base/Array.h"
#include "base/SearchList.h"
#include "base/String.h"
#include "engine/core/Module.h"
#include "engine/core/ScriptHost.h"
#include "platform/os/Lock.h"

class cCommand;
class cFS_File;
class cGroup;
class cJobHandler;
class cProperty;

class cInterpreter : public cModule, public cScriptHost
{
public:
    // One entry of the character table: the name is the character code as written in the table
    // (four upper-case hexadecimal digits, "0020"), glyph the font's glyph number for it.
    class cChar : public cSearchable
    {
    public:
        int glyph = 0;
    };

    // At most this many "run" and "runifexists" commands are active at once.
    static constexpr int MaxFileDepth = 8;
    // At most this many files are read at once, however they were started: a guard for the stack that
    // no load comes near (a world, its entities' scripts and their kinds nest a few files deep).
    static constexpr int MaxOpenFiles = 256;
    // A file that runs itself, however it was started: it is read at most this many times at once...
    static constexpr int MaxSelfNesting = 8;
    // ...and at most this many times inside its own reading from the start of the outermost file run
    // to its end, so that one running itself several times per level ends soon. Files run one after
    // the other are never counted, however many there are.
    static constexpr int MaxSelfRuns = 4096;

    // Registers the system commands and its own "char" command, sets g_interpreter, installs itself
    // as the module tree's script host and logs "Initialized.".
    cInterpreter();
    // Uninstalls itself, then deletes every command, constant, group, text and character entry. The
    // groups' members stay alive and leave the deleted groups.
    ~cInterpreter() override;

    static cInterpreter* GetInterpreter();

    // The module that "*" names and that stands for an unset current module; the application sets
    // itself here right after making the interpreter.
    void SetRootModule(cModule* root);
    cModule* GetRootModule();

    // --- Registry ---------------------------------------------------------------------------------
    // Files the command made from signature (its name and one default argument per parameter) under
    // the owner's module type. A command of that name already registered for the type stays, and the
    // new one is refused: "Cannot add Command '<signature>'. Name already exists." (level 3).
    void AddCommand(cModule* owner, int id, const cString& signature);
    // The same for the interpreter's own commands, owner type "SYSTEM".
    void AddSystemCommand(int id, const cString& signature);
    // Files the named constant under the owner's module type; a duplicate is refused with a level-2
    // message and the first stays.
    void AddConstant(cModule* owner, int value, const cString& name);
    // The registered command whose owner type and name are those of command, or null.
    cCommand* FindCommand(const cCommand* command);
    // The value of the constant named text that the module's type registered; -1 when there is none.
    int FindConstant(cModule* module, const cString& text) override;
    // Whether any command (constants do not count) is registered for exactly that type.
    bool HasCommandsOf(const cString& type);
    // The group of that name, made and filed when there is none yet.
    cGroup* GetGroup(const cString& name) override;

    void SetCurrentModule(cModule* module);
    // The current module; the root when none is set.
    cModule* GetCurrentModule();
    cString GetCurrentModuleName();
    cString GetCurrentModuleType();

    // The interpreter's own command "char" (number 0): adds a character table entry.
    void OnCommand(cCommand* command) override;

    // For a thread that holds the interpreter lock and must wait until the job queue is empty: gives
    // the lock up whole, sleeps in steps of 100 ms until no job is queued (or the handler is
    // stopping, when queued jobs never run), then takes the lock back as deep as it was held. Returns
    // at once on the job thread itself, whose running job would never leave the queue.
    void WaitForJobs(const cJobHandler* jobHandler);
    // The same for a bounded wait on the caller's own condition (work of the job thread that may need
    // the lock): gives the lock up whole (when this thread holds it), tests done(context) every 10 ms
    // until it holds or about limitMs have passed, then takes the lock back as deep as it was held.
    // True when done held; false at once on the job thread unless done holds already.
    bool WaitUnlocked(const cJobHandler* jobHandler, bool (*done)(void* context), void* context, int limitMs);

    // --- Execution --------------------------------------------------------------------------------
    // Runs one script line. The module, when given, is where the line's module path starts and what
    // the line runs against; the current module is restored afterwards. True only when the line was
    // the system command "terminate".
    bool ExecuteLine(cModule* module, const cString& line) override;
    // Runs the lines of the file name + ".zsc" in order until its end or a "terminate". With a
    // module, that module is current for the length of the file and the current module is restored
    // afterwards; without one, what the file leaves current stays current. A missing file logs
    // "File '<name>.zsc' not found." (level 2).
    void RunFile(const cString& name, cModule* module) override;
    void OnModuleDestroyed(cModule* module) override;

    // --- Localised texts --------------------------------------------------------------------------
    // Replaces the character table and the texts with those of the language files
    // "Scripts/lang4_chars" (a script of "char" lines) and "Scripts/lang4.zln". Called once at
    // start-up, before any job is queued.
    void LoadLanguage();
    // The text stored under the identifier; "" for an empty identifier or when there is no
    // interpreter. An unknown identifier logs "TextID '<identifier>' not found" (level 0) and gives "".
    static cString GetText(const cString& identifier);
    // The glyph of the character code (looked up as "%04X"), 0 when the table has none.
    int GetCharGlyph(int code) const;

private:
    // The system commands' numbers.
    enum SystemCommand
    {
        CommandEnter = 0,
        CommandExit = 1,
        CommandTerminate = 2,
        CommandEcho = 3,
        CommandRun = 4,
        CommandListCommands = 5,
        CommandListModules = 6,
        CommandRoot = 7,
        CommandRunIfExists = 8,
        CommandListProperties = 9,
        CommandSetProperty = 10,
        CommandPrintProperty = 11
    };
    // The interpreter's own command for its type.
    static constexpr int CommandChar = 0;

    // The look-ups of recent lines: a module type and a command name, the registered command found for
    // them (the type's own or the system command; null for none) and whether the type has constants.
    // Emptied whenever a command or a constant is filed, the only changes of what a look-up answers,
    // so an entry always equals a new look-up. Guarded by the lock.
    struct cLookup
    {
        cString type;
        cString name;
        const cCommand* command = nullptr;
        bool typeHasConstants = false;
        bool used = false;
    };
    static constexpr int LookupCount = 4;

    // Makes and files a command; the registry operations above and the system command set-up share it.
    void FileCommand(bool system, const cString& ownerType, int id, const cString& signature);
    // The command filed under ownerType + "/" + name, or null. Caller holds the lock.
    cCommand* FindFiled(const cSearchList& list, const char* ownerType, const char* name) const;
    // Whether any constant is filed under the type: most types have none, and their lines then skip
    // the look-up of every argument. Caller holds the lock.
    bool HasConstantsOf(const char* ownerType) const;
    cModule* Root();
    // The current module, the root when unset. Caller holds the lock.
    cModule* Current();

    // ExecuteLine for a caller that holds the lock.
    bool ExecuteHeldLine(cModule* module, const char* line);
    // Walks the module path of the line's first word from target, which it updates; on success
    // points commandText at the command's name (the last segment) and returns true. A segment that
    // names no module is logged and gives false.
    bool ResolvePath(const char* line, cModule** target, const char** commandText);
    // Steps 4 to 8 of a line, in a spare parsed-line command (a new one when none is spare) that is
    // spare again afterwards. True for "terminate".
    bool RunCommandText(const char* commandText);
    // Tokenises the command text into parsed against the current module, looks the command up, fills
    // its defaults and constants and dispatches it. True for "terminate".
    bool RunParsedLine(cCommand* parsed, const char* commandText);
    // The look-up of a line's command for the module type (through the recent look-ups).
    const cLookup& LookUp(const cString& type, const cString& name);
    void ForgetLookups();
    // Runs an opened script file (the lock is held inside); reports a missing file when asked.
    void RunOpenedFile(cFS_File* file, const cString& name, cModule* module);
    // "runifexists": runs the file only when it exists, silently otherwise.
    void RunFileIfExists(const cString& name);
    // While a line or file runs with another module current, the slot that holds the module it will
    // make current again is listed here, so a destruction can clear it.
    void Remember(cModule** slot);
    void Forget(cModule** slot);

    // The system commands (SystemCommands.cpp). RunSystemCommand is true for "terminate".
    void RegisterSystemCommands();
    bool RunSystemCommand(cCommand* command);
    void EnterChild(const cString& childName);
    void ExitToParent();
    void RunNested(cCommand* command);
    // How many of the files being read are the file of that name (letter case and separator aside).
    int CountOpenReadings(const cString& name) const;
    // Whether the file may be read now, within the bounds above; logs the refusal when not.
    bool MayOpen(const cString& name);
    void ListCommands(const cString& which);
    void ListModules();
    void ListProperties();
    void PrintProperty(const cString& propertyName);
    void SetPropertyFromLine(cCommand* command);
    // The name and value tail that "lp" and "pp" write: a text property's text or each value as a
    // float with ten decimals, each after a blank. Refreshes the property first.
    static cString PropertyTail(cModule* module, cProperty* property);

    // Adds a character entry; a code already in the table is refused with a level-2 message.
    void AddChar(const cString& code, float glyph);

    cSearchList commands;
    cSearchList constants;
    cSearchList groups;
    cModule* currentModule = nullptr;
    cModule* rootModule = nullptr;
    int fileDepth = 0;
    // The names of the files being read, outermost first (each lives in its reader's frame).
    const cString* openFileNames[MaxOpenFiles] = {};
    int openFiles = 0;
    int selfRuns = 0;
    cSearchList texts;
    cSearchList chars;
    cArray<cModule**> rememberedSlots;
    // Parsed-line commands not in use, kept so that each line reuses the argument objects and string
    // buffers of an earlier one. A line takes one for its length; lines inside lines, and lines of
    // the other thread while this one waits in WaitForJobs, take others. Guarded by the lock.
    cArray<cCommand*> spareLines;
    cLookup lookups[LookupCount];
    int nextLookup = 0;
    platform::RecursiveLock lock;
};

// The one interpreter, set by its constructor and cleared by its destructor.
extern cInterpreter* g_interpreter;
