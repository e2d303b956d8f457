/*
 * Runs script lines: a line's path picks a module, its first word is looked up among the
 * registered commands, and the module's OnCommand or the system command handler carries it out.
 * Files are run line by line through the same steps. Commands and constants are filed under
 * "TYPE/name", with a small ring of recent lookups in front. A recursive lock guards this state:
 * the public entry points take it, while helpers such as Current, LookUp and ExecuteHeldLine
 * expect it to be held. Saved module pointers are registered, so that a module destroyed by a
 * script is not restored.
 */
#include "engine/core/Interpreter.h"

#include "engine/core/Command.h"
#include "engine/core/Console.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Group.h"
#include "engine/core/JobHandler.h"
#include "engine/core/TextData.h"
#include "platform/files/Paths.h"
#include "platform/os/Thread.h"

#include <climits>
#include <cmath>
#include <cstring>

cInterpreter* g_interpreter = nullptr;

namespace
{

using Guard = platform::ScopedLock<platform::RecursiveLock>;

constexpr int JobWaitStepMs = 100;
constexpr int ConditionWaitStepMs = 10;

// Whether two script names name one file: either separator, any letter case, as the file layer reads
// them.
bool SameFileName(const char* a, const char* b)
{
    // "Maps\Door" and "maps/door" are equal. One zero test is enough, because at that point both
    // characters are known to be the same.
    for (;; ++a, ++b)
    {
        const char x = *a == '\\' ? '/' : platform::FoldNameCase(*a);
        const char y = *b == '\\' ? '/' : platform::FoldNameCase(*b);
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

// The language whose files LoadLanguage reads.
constexpr int LanguageNumber = 4;

// Writes type + "/" + name into buffer when it fits (the usual case, so a lookup allocates nothing)
// and into spill otherwise; returns the key.
const char* ComposeKey(const char* type, const char* name, char* buffer, int bufferSize, cString* spill)
{
    // The 1 stands for the slash, and the strict comparison leaves room for the closing zero: 10 +
    // 1 + 116 = 127 still fits a buffer of 128. The returned key points into buffer or spill, so
    // both must outlive its use.
    const size_t typeLength = std::strlen(type);
    const size_t nameLength = std::strlen(name);
    if (typeLength + 1 + nameLength < static_cast<size_t>(bufferSize))
    {
        std::memcpy(buffer, type, typeLength);
        buffer[typeLength] = '/';
        std::memcpy(buffer + typeLength + 1, name, nameLength + 1);
        return buffer;
    }
    *spill = cString(type) + "/" + name;
    return *spill;
}

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

cInterpreter::cInterpreter()
{
    SetName("Interpreter");
    // Must be set before AddCommand below, which files "char" under the owner's type.
    type = "INTERPRETER";
    g_interpreter = this;
    cScriptHost::Install(this);
    RegisterSystemCommands();
    AddCommand(this, CommandChar, "char 0020 32");
    Log("Initialized.", 0);
}

cInterpreter::~cInterpreter()
{
    // Each global pointer is cleared only while it still names this object, so an interpreter
    // installed later is not unhooked.
    if (cScriptHost::Get() == this)
        cScriptHost::Install(nullptr);
    if (g_interpreter == this)
        g_interpreter = nullptr;
    constants.DeleteAll();
    commands.DeleteAll();
    groups.DeleteAll();
    texts.DeleteAll();
    chars.DeleteAll();
    for (cCommand* line : spareLines)
        delete line;
    constants.Clear();
    commands.Clear();
    groups.Clear();
    texts.Clear();
    chars.Clear();
}

cInterpreter* cInterpreter::GetInterpreter()
{
    return g_interpreter;
}

void cInterpreter::SetRootModule(cModule* root)
{
    Guard guard(lock);
    rootModule = root;
}

cModule* cInterpreter::GetRootModule()
{
    Guard guard(lock);
    return Root();
}

cModule* cInterpreter::Root()
{
    // The interpreter stands in for a missing root, so neither Root nor Current gives null.
    return rootModule != nullptr ? rootModule : this;
}

cModule* cInterpreter::Current()
{
    return currentModule != nullptr ? currentModule : Root();
}

// --- Registry -------------------------------------------------------------------------------------

void cInterpreter::AddCommand(cModule* owner, int id, const cString& signature)
{
    FileCommand(false, owner->GetType(), id, signature);
}

void cInterpreter::AddSystemCommand(int id, const cString& signature)
{
    FileCommand(true, "SYSTEM", id, signature);
}

void cInterpreter::FileCommand(bool system, const cString& ownerType, int id, const cString& signature)
{
    Guard guard(lock);
    cCommand* command = ZNEW cCommand;
    command->Set(system, ownerType, id, signature);
    // The name comes from the parsed signature, so the command has to be built before the check.
    // On a duplicate the first registration stays and the new one is deleted.
    if (FindFiled(commands, ownerType, command->GetName()) != nullptr)
    {
        delete command;
        Log(cString(system ? "Cannot add System Command '" : "Cannot add Command '") + signature +
                "'. Name already exists.",
            3);
        return;
    }
    commands.AddNamed(command, ownerType + "/" + command->GetName());
    // The ring also remembers names that were not found; without this a command registered after a
    // failed try would stay unavailable while its entry lasted.
    ForgetLookups();
}

void cInterpreter::AddConstant(cModule* owner, int value, const cString& constantName)
{
    Guard guard(lock);
    cCommand* constant = ZNEW cCommand;
    // The value travels in the command's id field, which FindConstant returns.
    constant->Set(false, owner->GetType(), value, constantName);
    if (FindFiled(constants, owner->GetType(), constant->GetName()) != nullptr)
    {
        delete constant;
        Log("Cannot add Constant '" + constantName + "'. Name already exists.", 2);
        return;
    }
    constants.AddNamed(constant, owner->GetType() + "/" + constant->GetName());
    ForgetLookups();
}

cCommand* cInterpreter::FindFiled(const cSearchList& list, const char* ownerType, const char* commandName) const
{
    char buffer[128];
    cString spill;
    const char* key = ComposeKey(ownerType, commandName, buffer, sizeof(buffer), &spill);
    return static_cast<cCommand*>(list.Find(key));
}

// Composes "TYPE/" with an empty name and looks at the single entry where that prefix would sort.
// If even that one does not begin with it, none does; a position equal to the count means that all
// keys sort before it.
bool cInterpreter::HasConstantsOf(const char* ownerType) const
{
    char buffer[128];
    cString spill;
    const char* prefix = ComposeKey(ownerType, "", buffer, sizeof(buffer), &spill);
    // The keys that begin with the prefix follow it directly in byte order.
    const int position = constants.BinarySearch(prefix);
    return position >= 0 && position < constants.GetCount() &&
        std::strncmp(constants.GetAt(position)->GetName(), prefix, std::strlen(prefix)) == 0;
}

cCommand* cInterpreter::FindCommand(const cCommand* command)
{
    Guard guard(lock);
    return FindFiled(commands, command->GetOwnerType(), command->GetName());
}

int cInterpreter::FindConstant(cModule* module, const cString& text)
{
    Guard guard(lock);
    const cCommand* constant = FindFiled(constants, module->GetType(), text);
    // A result of -1 means not found, so a constant whose value is -1 cannot be told from a
    // missing one.
    return constant != nullptr ? constant->GetId() : -1;
}

bool cInterpreter::HasCommandsOf(const cString& ownerType)
{
    Guard guard(lock);
    for (int i = 0; i < commands.GetCount(); ++i)
    {
        if (static_cast<const cCommand*>(commands.GetAt(i))->GetOwnerType() == ownerType)
            return true;
    }
    return false;
}

cGroup* cInterpreter::GetGroup(const cString& groupName)
{
    Guard guard(lock);
    // Asking for an unknown group creates it, so the result is not null and later calls with the
    // name get the same group.
    if (cSearchable* group = groups.Find(groupName))
        return static_cast<cGroup*>(group);
    cGroup* group = ZNEW cGroup;
    groups.AddNamed(group, groupName);
    return group;
}

void cInterpreter::SetCurrentModule(cModule* module)
{
    Guard guard(lock);
    currentModule = module;
}

cModule* cInterpreter::GetCurrentModule()
{
    Guard guard(lock);
    return Current();
}

cString cInterpreter::GetCurrentModuleName()
{
    Guard guard(lock);
    return Current()->GetName();
}

cString cInterpreter::GetCurrentModuleType()
{
    Guard guard(lock);
    return Current()->GetType();
}

void cInterpreter::OnCommand(cCommand* command)
{
    // The code is kept as text, since it is the key in chars, while the glyph arrives as a float
    // and is converted by AddChar.
    if (command->GetId() == CommandChar)
        AddChar(command->GetArg(0)->GetText(), command->GetArg(1)->GetFloat());
}

void cInterpreter::WaitForJobs(const cJobHandler* jobHandler)
{
    // The job thread would be waiting for its own job to end, so it returns at once.
    if (jobHandler == nullptr || jobHandler->IsJobThread())
        return;
    // The lock may be held several levels deep, by a file and the line in it. All levels are given
    // up, or a job that runs script lines could not go on and the wait would not end; the same
    // depth is taken back afterwards.
    const int heldDepth = lock.ReleaseAll();
    while (jobHandler->GetJobCount() > 0 && !jobHandler->IsStopping())
        platform::Sleep(JobWaitStepMs);
    lock.Reacquire(heldDepth);
}

bool cInterpreter::WaitUnlocked(const cJobHandler* jobHandler, bool (*done)(void* context), void* context,
                                int limitMs)
{
    // This first test runs with the lock as the caller holds it; the tests in the loop run without
    // it, so done must not rely on the lock.
    if (done(context))
        return true;
    if (jobHandler != nullptr && jobHandler->IsJobThread())
        return false;
    const int heldDepth = lock.ReleaseAll();
    bool held = false;
    // The condition is tested once more after the last sleep: with a limit of 25 the sleeps start
    // at 0, 10 and 20, and the final test comes at 30. The time is counted in steps, not measured.
    for (int waited = 0; !(held = done(context)) && waited < limitMs; waited += ConditionWaitStepMs)
        platform::Sleep(ConditionWaitStepMs);
    lock.Reacquire(heldDepth);
    return held;
}

// --- Execution ------------------------------------------------------------------------------------

bool cInterpreter::ExecuteLine(cModule* module, const cString& line)
{
    Guard guard(lock);
    return ExecuteHeldLine(module, line);
}

// Returns true when the line asks for the rest of its file to be skipped. A module given by the
// caller or by the line's path is current for this line alone. Without either, target stays null
// and nothing is restored, so a command that changes the current module does so for the lines that
// follow.
bool cInterpreter::ExecuteHeldLine(cModule* module, const char* line)
{
    cModule* target = module;
    const char* commandText = nullptr;
    // A path that leads nowhere has been logged already; false lets a file go on with its next
    // line.
    if (!ResolvePath(line, &target, &commandText))
        return false;

    cModule* remembered = currentModule;
    if (target != nullptr)
    {
        // The command may delete the module that was current before. Registering the local
        // variable lets OnModuleDestroyed set it to null in time.
        Remember(&remembered);
        currentModule = target;
    }
    else if (currentModule == nullptr)
        currentModule = Root();

    const bool terminated = RunCommandText(commandText);

    if (target != nullptr)
    {
        Forget(&remembered);
        currentModule = remembered; // null when it was destroyed meanwhile: the root stands for it
    }
    return terminated;
}

bool cInterpreter::ResolvePath(const char* line, cModule** target, const char** commandText)
{
    const char* p = line;
    while (IsBlankOrTab(*p))
        ++p;
    const char* segment = p;
    for (; *p != '\0' && !IsBlankOrTab(*p); ++p)
    {
        if (!IsPathSeparator(*p))
            continue;
        const int length = static_cast<int>(p - segment);
        const char* segmentStart = segment;
        segment = p + 1;
        // Empty segments are skipped, so a leading or doubled separator changes nothing.
        if (length == 0)
            continue;
        if (length == 1 && segmentStart[0] == '*')
        {
            *target = Root();
            continue;
        }
        // A relative path starts at the caller's module if there is one, else at the current
        // module. This is done only when a segment needs it, so that a line without a path leaves
        // target null.
        if (*target == nullptr)
            *target = Current();
        if (length == 2 && segmentStart[0] == '.' && segmentStart[1] == '.')
        {
            if ((*target)->GetParent() == nullptr)
            {
                Log("Parent module not found.", 2);
                return false;
            }
            *target = (*target)->GetParent();
            continue;
        }
        // The segment is not zero-terminated inside the line, so it is cut out as its own string
        // for the search.
        const cString childName = cString(segmentStart).Left(length);
        cModule* child = (*target)->FindChild(childName);
        if (child == nullptr)
        {
            Log("Submodule '" + childName + "' not found.", 2);
            return false;
        }
        *target = child;
    }
    *commandText = segment;
    return true;
}

// A command may run further lines before it returns, so each level needs its own parsed line.
// Finished ones go back to spareLines, which grows to the deepest nesting reached and then saves
// the allocations.
bool cInterpreter::RunCommandText(const char* commandText)
{
    cCommand* parsed;
    if (spareLines.GetCount() > 0)
    {
        parsed = spareLines[spareLines.GetCount() - 1];
        spareLines.RemoveAt(-1);
    }
    else
        parsed = ZNEW cCommand;
    const bool terminated = RunParsedLine(parsed, commandText);
    spareLines.Add(parsed);
    return terminated;
}

bool cInterpreter::RunParsedLine(cCommand* parsed, const char* commandText)
{
    cModule* current = Current();
    parsed->Set(false, current->GetType(), 0, commandText);
    // Blank lines end here without a message.
    if (parsed->IsNull())
        return false;
    const cLookup& lookup = LookUp(current->GetType(), parsed->GetName());
    // Both values are copied out of the ring entry, because lines run by the command may overwrite
    // that entry.
    const cCommand* registered = lookup.command;
    const bool typeHasConstants = lookup.typeHasConstants;
    if (registered == nullptr)
    {
        Log("Command '" + parsed->GetName() + "' is not available in module '" + current->GetName() + "' [" +
                current->GetType() + "].",
            2);
        return false;
    }
    // The line was parsed as a non-system command with id 0; what the registration knows, such as
    // its system mark, comes in here.
    parsed->Assign(registered);
    if (typeHasConstants)
    {
        // Arguments that name a constant of the current module take its value. Types without
        // constants skip the loop and its searches.
        for (int i = 0; i < parsed->GetArgCount(); ++i)
            parsed->GetArg(i)->SetFromConstant(current);
    }
    // Only a system command can end a file; for a module's own command the result below is false.
    if (parsed->IsSystem())
        return RunSystemCommand(parsed);
    // The handler may delete the module: nothing here touches it afterwards.
    current->OnCommand(parsed);
    return false;
}

const cInterpreter::cLookup& cInterpreter::LookUp(const cString& type, const cString& name)
{
    for (const cLookup& lookup : lookups)
    {
        if (lookup.used && lookup.name == name && lookup.type == type)
            return lookup;
    }
    // The entries are reused in turn, the oldest first. Failed searches are stored as well, with a
    // null command.
    cLookup& lookup = lookups[nextLookup];
    nextLookup = (nextLookup + 1) % LookupCount;
    lookup.type = type;
    lookup.name = name;
    // The module's own type is searched before "SYSTEM", so a module's command hides a system
    // command of the same name.
    lookup.command = FindFiled(commands, type, name);
    if (lookup.command == nullptr)
        lookup.command = FindFiled(commands, "SYSTEM", name);
    lookup.typeHasConstants = HasConstantsOf(type);
    lookup.used = true;
    return lookup;
}

void cInterpreter::ForgetLookups()
{
    // The entries keep their strings and are only marked free, since any of them could be out of
    // date after a registration.
    for (cLookup& lookup : lookups)
        lookup.used = false;
}

void cInterpreter::RunFile(const cString& name, cModule* module)
{
    cFileSystem* fileSystem = cFileSystem::GetFileSystem();
    if (fileSystem == nullptr)
    {
        Log("Cannot run '" + name + "'. No file system.", 4);
        return;
    }
    // The file is read and closed outside the lock, which a file run need not hold for the disk.
    cFS_File* file = fileSystem->Open(name + ".zsc");
    // A missing file is passed on too: Open does not return null, and RunOpenedFile logs that the
    // file was not found.
    RunOpenedFile(file, name, module);
    fileSystem->CloseFile(file);
}

void cInterpreter::RunFileIfExists(const cString& name)
{
    cFileSystem* fileSystem = cFileSystem::GetFileSystem();
    if (fileSystem == nullptr)
        return;
    cFS_File* file = fileSystem->Open(name + ".zsc");
    // The test comes first, so an optional file that is missing causes no message.
    if (file->Exists())
        RunOpenedFile(file, name, nullptr);
    fileSystem->CloseFile(file);
}

int cInterpreter::CountOpenReadings(const cString& name) const
{
    // Counts how often the name stands in the stack of files being run at this moment; finished
    // readings have left it.
    int readings = 0;
    for (int i = 0; i < openFiles; ++i)
    {
        if (SameFileName(*openFileNames[i], name))
            ++readings;
    }
    return readings;
}

// Applies three limits: on files open at once, on open readings of the same file, and on the total
// of self-runs. The last one stops a file that runs itself several times at each level, which can
// stay shallow and still multiply without end.
bool cInterpreter::MayOpen(const cString& name)
{
    // The total restarts only when no file is open, so it covers everything started by one
    // outermost file.
    if (openFiles == 0)
        selfRuns = 0;
    if (openFiles >= MaxOpenFiles)
    {
        Log("Cannot run '" + name + "'. Maximum file depth exceeded.", 3);
        return false;
    }
    const int readings = CountOpenReadings(name);
    if (readings == 0)
        return true;
    if (readings >= MaxSelfNesting)
    {
        Log("Cannot run '" + name + "'. It runs itself too deeply.", 3);
        return false;
    }
    if (selfRuns >= MaxSelfRuns)
    {
        // Said once per run: the readings that asked for more would otherwise flood the console.
        if (selfRuns == MaxSelfRuns)
            Log("Cannot run '" + name + "'. It runs itself too often.", 3);
        // One past the limit marks the message as given, so later refusals in the same run stay
        // silent.
        selfRuns = MaxSelfRuns + 1;
        return false;
    }
    ++selfRuns;
    return true;
}

void cInterpreter::RunOpenedFile(cFS_File* file, const cString& name, cModule* module)
{
    // Held until the file ends, so lines of the other thread do not come in between, except while
    // a command waits with the lock released.
    Guard guard(lock);
    if (!MayOpen(name))
        return;
    // The stack stores the address of the caller's string, not a copy, so name must live until the
    // entry is taken off below.
    openFileNames[openFiles++] = &name;
    // With a module given, it is current at the start of the file and the old one returns at the
    // end. Without one, a change of the current module made by the file remains after it.
    cModule* remembered = currentModule;
    if (module != nullptr)
    {
        Remember(&remembered);
        currentModule = module;
    }
    if (file->Exists())
    {
        while (!file->Eof())
        {
            // The lock held for the whole file is the one each line holds.
            if (ExecuteHeldLine(nullptr, file->ReadLine()))
                break;
        }
    }
    else
        Log("File '" + name + ".zsc' not found.", 2);
    if (module != nullptr)
    {
        Forget(&remembered);
        currentModule = remembered;
    }
    openFileNames[--openFiles] = nullptr;
}

void cInterpreter::Remember(cModule** slot)
{
    // The slot is the address of a local variable, so Forget has to run before that function
    // returns.
    rememberedSlots.Add(slot);
}

void cInterpreter::Forget(cModule** slot)
{
    // Slots come and go in nesting order on one thread, so the slot is nearly always the last one;
    // a line of the other thread that ran while this one waited in WaitForJobs has ended by now.
    const int position = rememberedSlots.FindLast(slot);
    if (position >= 0)
        rememberedSlots.RemoveAt(position);
}

void cInterpreter::OnModuleDestroyed(cModule* module)
{
    // Clears every place that may still hold the module: the current one, the root and the values
    // saved by running lines and files. Null then makes Current fall back to the root, and Root to
    // the interpreter.
    Guard guard(lock);
    if (currentModule == module)
        currentModule = nullptr;
    if (rootModule == module)
        rootModule = nullptr;
    for (cModule** slot : rememberedSlots)
    {
        if (*slot == module)
            *slot = nullptr;
    }
}

// --- Localised texts ------------------------------------------------------------------------------

void cInterpreter::LoadLanguage()
{
    const cString languageName = cString("Scripts/lang") + cString(LanguageNumber, 0);
    cFileSystem* fileSystem = cFileSystem::GetFileSystem();
    if (fileSystem == nullptr)
    {
        Log("Cannot load language '" + languageName + "'. No file system.", 4);
        return;
    }
    cFS_File* textFile = fileSystem->Open(languageName + ".zln");
    // Old entries go before the new files are read, because AddChar refuses a code that is already
    // there. A missing text file therefore leaves no texts.
    texts.DeleteAll();
    chars.DeleteAll();
    // The interpreter is passed as the module so that the file's "char" lines find the command
    // filed under its type.
    RunFile(languageName + "_chars", this);
    if (textFile->Exists())
    {
        const int size = textFile->GetSize();
        // One byte more than the file, for the zero that ends the text.
        char* bytes = static_cast<char*>(MemAlloc(size + 1, __FILE__, __LINE__));
        textFile->Seek(0);
        textFile->Read(bytes, size);
        bytes[size] = '\0';
        cTextData::ReadLanguageTexts(bytes, size, texts, *this);
        MemFree(bytes);
    }
    else
        Log("File '" + languageName + ".zln' not found.", 2);
    fileSystem->CloseFile(textFile);
}

cString cInterpreter::GetText(const cString& identifier)
{
    // Static, so it can be called when no interpreter exists; that case and an empty identifier
    // give an empty string without a message.
    if (identifier.StrLen() == 0 || g_interpreter == nullptr)
        return cString();
    const cTextData* text = static_cast<const cTextData*>(g_interpreter->texts.Find(identifier));
    if (text == nullptr)
    {
        g_interpreter->Log("TextID '" + identifier + "' not found", 0);
        return cString();
    }
    return text->GetText();
}

int cInterpreter::GetCharGlyph(int code) const
{
    char written[FormatBufferSize];
    // The key is the code in hexadecimal with at least four digits, as the "char" lines write it:
    // 32 becomes "0020". A code without an entry gives glyph 0.
    FormatBuffer(written, "%04X", static_cast<unsigned int>(code));
    const cChar* entry = static_cast<const cChar*>(chars.Find(written));
    return entry != nullptr ? entry->glyph : 0;
}

void cInterpreter::AddChar(const cString& code, float glyph)
{
    // The first entry for a code stays.
    if (chars.Find(code) != nullptr)
    {
        Log("Cannot add character '" + code + "'. Code already exists.", 2);
        return;
    }
    // As a float, INT_MAX rounds up to 2147483648, which no int can hold, so the comparison below
    // includes equality. NaN is handled first because it fails every comparison and would reach
    // the plain cast.
    cChar* entry = ZNEW cChar;
    // Truncated toward zero; a number beyond the int range (a damaged table) is held at its end.
    if (std::isnan(glyph))
        entry->glyph = 0;
    else if (glyph >= static_cast<float>(INT_MAX))
        entry->glyph = INT_MAX;
    else if (glyph <= static_cast<float>(INT_MIN))
        entry->glyph = INT_MIN;
    else
        entry->glyph = static_cast<int>(glyph);
    chars.AddNamed(entry, code);
}
