// The interpreter's own commands (owner type "SYSTEM"): moving through the module tree, running
// files, writing to the log, listing the registry and the current module, and setting properties.
// Their listings go to the log at level 0 with an empty source, like "echo".
#include "engine/core/Command.h"
#include "engine/core/Console.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"

namespace
{

void Print(const cString& text)
{
    cConsole::Log(text, 0, "", "");
}

} // namespace

// Registers the commands under the ids RunSystemCommand switches on. Two signatures with one id
// are two spellings of one command, such as "listproperties" and "lp". The words after the name
// are default arguments: a bare "lc" reaches ListCommands with "0", which stands for the current
// module.
void cInterpreter::RegisterSystemCommands()
{
    static const struct
    {
        int id;
        const char* signature;
    } systemCommands[] = {
        {CommandEnter, "enter null"},
        {CommandEnter, "> null"},
        {CommandExit, "exit"},
        {CommandExit, "<"},
        {CommandTerminate, "terminate"},
        {CommandEcho, "echo null"},
        {CommandRun, "run null"},
        {CommandListCommands, "listcommands 0"},
        {CommandListCommands, "lc 0"},
        {CommandListModules, "listmodules 0"},
        {CommandListModules, "lm 0"},
        {CommandRoot, "root"},
        {CommandRunIfExists, "runifexists null"},
        {CommandListProperties, "listproperties"},
        {CommandListProperties, "lp"},
        {CommandSetProperty, "setproperty null 0"},
        {CommandSetProperty, "sp null 0"},
        {CommandPrintProperty, "printproperty null"},
        {CommandPrintProperty, "pp null"},
    };
    for (const auto& command : systemCommands)
        AddSystemCommand(command.id, command.signature);
}

// Returns true for terminate alone; a failed enter or exit logs a message and still returns false.
bool cInterpreter::RunSystemCommand(cCommand* command)
{
    // The defaults fill every position a signature declares, so argument 0 is there when read.
    switch (command->GetId())
    {
    case CommandEnter:
        EnterChild(command->GetArg(0)->GetText());
        break;
    case CommandExit:
        ExitToParent();
        break;
    case CommandTerminate:
        return true;
    case CommandEcho:
        Print(command->GetArg(0)->GetText());
        break;
    case CommandRun:
    case CommandRunIfExists:
        RunNested(command);
        break;
    case CommandListCommands:
        ListCommands(command->GetArg(0)->GetText());
        break;
    case CommandListModules:
        ListModules();
        break;
    case CommandRoot:
        currentModule = Root();
        break;
    case CommandListProperties:
        ListProperties();
        break;
    case CommandSetProperty:
        SetPropertyFromLine(command);
        break;
    case CommandPrintProperty:
        PrintProperty(command->GetArg(0)->GetText());
        break;
    default:
        break;
    }
    return false;
}

// Looks for the name among the current module's children. An unknown name leaves the current
// module as it was, so the commands that follow still act there.
void cInterpreter::EnterChild(const cString& childName)
{
    cModule* child = Current()->FindChild(childName);
    if (child == nullptr)
    {
        Log("Submodule '" + childName + "' not found.", 2);
        return;
    }
    currentModule = child;
}

void cInterpreter::ExitToParent()
{
    cModule* parent = Current()->GetParent();
    if (parent == nullptr)
    {
        Log("Cannot exit from root.", 2);
        return;
    }
    currentModule = parent;
}

// Runs a file from a command, which may itself stand in a file. fileDepth counts the runs now
// open, so a file that runs itself is stopped at MaxFileDepth instead of recursing without end.
void cInterpreter::RunNested(cCommand* command)
{
    const cString& fileName = command->GetArg(0)->GetText();
    ++fileDepth;
    // The count already includes this run: depth MaxFileDepth is still allowed, the next one is
    // refused.
    if (fileDepth > MaxFileDepth)
        Log("Cannot run '" + fileName + "'. Maximum file depth exceeded.", 3);
    else if (command->GetId() == CommandRun)
        RunFile(fileName, nullptr);
    else
        RunFileIfExists(fileName);
    // Must follow a refusal too, or each refused run would use up a level for good.
    --fileDepth;
}

// Selects by owner type: "0" takes the type of the current module, "all" lists every command as
// type/name, and other text is itself the type, so "lc SYSTEM" lists the commands registered
// above.
void cInterpreter::ListCommands(const cString& which)
{
    const bool all = which == "all";
    const cString ownerType = which == "0" ? Current()->GetType() : which;
    if (all)
        Print("All commands:");
    else if (which == "0")
        Print("Commands of current module:");
    else
        Print("Commands of '" + which + "':");
    for (int i = 0; i < commands.GetCount(); ++i)
    {
        const cCommand* command = static_cast<const cCommand*>(commands.GetAt(i));
        if (all)
            Print(" " + command->GetOwnerType() + "/" + command->GetName());
        else if (command->GetOwnerType() == ownerType)
            Print(" " + command->GetName());
    }
}

void cInterpreter::ListModules()
{
    Print("Submodules of current module:");
    const cSearchList& children = Current()->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        const cModule* child = static_cast<const cModule*>(children.GetAt(i));
        Print(" " + child->GetName() + "[" + child->GetType() + "]");
    }
}

void cInterpreter::ListProperties()
{
    Print("Properties of current module:");
    cModule* module = Current();
    const cSearchList& properties = module->GetProperties();
    for (int i = 0; i < properties.GetCount(); ++i)
    {
        cProperty* property = static_cast<cProperty*>(properties.GetAt(i));
        Print(property->GetName() + PropertyTail(module, property));
    }
}

// Prints nothing when the module has no such property; otherwise the name as typed, then the tail
// ListProperties also uses.
void cInterpreter::PrintProperty(const cString& propertyName)
{
    cModule* module = Current();
    cProperty* property = module->FindProperty(propertyName);
    if (property != nullptr)
        Print(propertyName + PropertyTail(module, property));
}

// Gives the value as text to put straight after the name. Each number brings its own leading
// space, so a numeric property without values gives an empty tail.
cString cInterpreter::PropertyTail(cModule* module, cProperty* property)
{
    // Comes before the reads below, so that they show the property as the module's update leaves
    // it; one with a negative id is read as stored.
    if (property->GetId() >= 0)
        module->UpdateProperty(property);
    if (property->IsString())
        return " " + property->GetText();
    cString tail;
    for (int i = 0; i < property->GetValueCount(); ++i)
    {
        tail += " ";
        tail += cString(property->GetValue(i), 0, 10);
    }
    return tail;
}

// The kind of property decides how the line is read. A string property takes argument 1 and
// ignores later ones; otherwise each further argument sets one value, so "sp p 4 5" sets value 0
// to 4 and value 1 to 5. With the name alone, the default sets value 0 to 0.
void cInterpreter::SetPropertyFromLine(cCommand* command)
{
    cModule* module = Current();
    const cString& propertyName = command->GetArg(0)->GetText();
    if (module->HasStringProperty(propertyName))
    {
        module->SetStringProperty(propertyName, command->GetArg(1)->GetText());
        return;
    }
    for (int i = 0; i + 1 < command->GetArgCount(); ++i)
        module->SetProperty(propertyName, command->GetArg(i + 1)->GetFloat(), i);
}
