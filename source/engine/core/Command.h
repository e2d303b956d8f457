// A command of the script language in one of three roles: a registered command (its signature: the
// name and one default argument per parameter, filed by the interpreter under the key owner type + "/"
// + name), a registered named constant (its value is the id), or the words of one parsed script line.
// Queued jobs are commands too. The tokeniser that splits a line into a name and arguments lives here;
// the model and animation text readers use it as well.
//
// No lock: registered commands are read under the interpreter's lock, a parsed line by one thread.
#pragma once

#include "base/Array.h"
#include "base/Sortable.h"
#include "base/String.h"

#include <cstdint>

class cModule;

// One word of a line: the text as written, quotes removed, and two readings of it so that a handler
// takes whichever it needs: a decimal number, or an unsigned hexadecimal one (colours are written
// "FF000000"). Both readings stop at the first character outside their grammar and give 0 when no
// digit fits.
class cArgument
{
public:
    // Stores the text and reads it both ways:
    // - decimal: optional white space, optional sign, digits with an optional point, an optional
    //   exponent (e or E, optional sign, digits); read in double precision, kept as a float;
    // - hexadecimal: optional white space, optional sign, an optional "0x" or "0X", hexadecimal digits
    //   of either case; more than 32 bits gives 0xFFFFFFFF, a leading minus negates modulo 2^32.
    void Set(const char* newText);
    const cString& GetText() const { return text; }
    float GetFloat() const { return value; }
    std::uint32_t GetInt() const { return intValue; }
    // When the text names a constant of the module's type, both readings become its value (the text
    // stays); a constant of value -1 cannot be told from none and never applies.
    void SetFromConstant(cModule* module);

private:
    cString text;
    float value = 0.0f;
    std::uint32_t intValue = 0;
};

class cCommand : public cSearchable
{
public:
    cCommand() = default;
    // Deletes the arguments.
    ~cCommand() override;

    // Stores the system flag, owner type and id, then tokenises text: the first word is the name
    // ("<NULL>" when there is none), every later word an argument. Arguments held before are replaced
    // (their objects are kept for reuse by later words of this command, so a command set again and
    // again, like the interpreter's parsed line, allocates nothing for words that fit its buffers).
    // Words are separated by blanks, commas and TABs; a double or a single quote opens a quoted run
    // (separators kept), and either quote closes it, ending the word; a quote never belongs to a word,
    // there is no escape, and empty words (two quotes in a row) are dropped. CR and LF are ordinary
    // bytes here.
    void Set(bool isSystem, const cString& owner, int number, const char* text);
    // Takes over the system flag, name, owner type and id of the registered command and appends its
    // default arguments for the positions this command lacks; extra arguments are kept.
    void Assign(const cCommand* registered);

    bool IsNull() const { return commandName == "<NULL>"; }
    int GetArgCount() const { return arguments.GetCount(); }
    // Argument i, for i in 0 .. GetArgCount() - 1.
    cArgument* GetArg(int i) const { return arguments[i]; }
    int GetId() const { return id; }
    // The command name (the list key, for a filed command owner type + "/" + name, is the
    // cSearchable name).
    const cString& GetName() const { return commandName; }
    const cString& GetOwnerType() const { return ownerType; }
    bool IsSystem() const { return system; }
    // Deletes every argument (the objects inside the command itself are kept for its next words).
    void ClearArgs();

private:
    // The argument objects of the first words live in the command itself, so that a line of a few
    // words asks the memory manager for no argument object at all.
    static constexpr int InlineArgumentCount = 4;

    // Appends an argument set from text: a spare object when there is one, else an unused one of the
    // command's own, else a new one.
    void AddArgument(const char* text);
    // Keeps the first count arguments; the others become spares.
    void KeepArguments(int count);
    bool IsInline(const cArgument* argument) const;

    bool system = false;
    int id = 0;
    cString ownerType;
    cString commandName;
    cArray<cArgument*> arguments;
    // Argument objects this command no longer uses, kept with their text buffers for its next words.
    cArray<cArgument*> spareArguments;
    cArgument inlineArguments[InlineArgumentCount];
    int inlineArgumentsTaken = 0;
};
