// What the module tree asks of the script interpreter, which keeps the groups and the named constants
// and runs script lines and files. The interpreter installs itself when it is made and removes itself
// in its destructor, before its cModule base is destroyed. While no host is installed modules join no
// groups and run no scripts (both logged as errors), and arguments take no constants.
#pragma once

class cGroup;
class cModule;
class cString;

class cScriptHost
{
public:
    // The installed host, or null.
    static cScriptHost* Get();
    // Installs host; null removes the installed one.
    static void Install(cScriptHost* host);

    // The group of that name, made and kept by the host when there is none yet.
    virtual cGroup* GetGroup(const cString& name) = 0;
    // The value of the constant named text that the module's type registered; -1 when there is none.
    virtual int FindConstant(cModule* module, const cString& text) = 0;
    // Runs one script line against module (null: the current module); true when it was "terminate".
    virtual bool ExecuteLine(cModule* module, const cString& line) = 0;
    // Runs a script file, named without its extension, with module current for its length (null: as
    // the file leaves it).
    virtual void RunFile(const cString& name, cModule* module) = 0;
    // Called at the start of every module's destructor, on whichever thread deletes it: from now on
    // the module is never used as the current module nor restored as one.
    virtual void OnModuleDestroyed(cModule* module) = 0;

protected:
    ~cScriptHost() = default;
};
