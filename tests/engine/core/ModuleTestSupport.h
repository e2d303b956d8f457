// Helpers for the module, property and command tests: a console whose ring the tests read, and a
// stand-in for the interpreter's side of the module tree (groups, constants, destroyed modules).
#pragma once

#include "engine/core/Console.h"
#include "engine/core/Group.h"
#include "engine/core/Module.h"
#include "engine/core/ScriptHost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

struct cLoggedLine
{
    std::string text;
    int level;
    std::string source;
    std::string sourceType;
};

// Installs a fresh console for its lifetime; Lines() gives what was logged since, oldest first.
class cConsoleCapture
{
public:
    cConsoleCapture()
    {
        console.Init();
        g_console = &console;
    }
    ~cConsoleCapture() { g_console = nullptr; }

    std::vector<cLoggedLine> Lines()
    {
        std::vector<cLoggedLine> lines;
        for (int n = console.GetSize(); n >= 1; --n)
        {
            const cConsole::cLogLine* line = console.GetLine(n);
            if (line->text.StrLen() > 0)
                lines.push_back({static_cast<const char*>(line->text), line->level,
                    static_cast<const char*>(line->source), static_cast<const char*>(line->sourceType)});
        }
        return lines;
    }
    void Clear() { console.Clear(); }

private:
    cConsole console;
};

// Keeps groups and constants the way the interpreter does and records destroyed modules; installed
// for its lifetime.
class cTestScriptHost : public cScriptHost
{
public:
    cTestScriptHost() { cScriptHost::Install(this); }
    ~cTestScriptHost()
    {
        cScriptHost::Install(nullptr);
        groupList.DeleteAll();
    }

    cGroup* GetGroup(const cString& name) override
    {
        if (cSearchable* group = groupList.Find(name))
            return static_cast<cGroup*>(group);
        cGroup* group = new cGroup;
        groupList.AddNamed(group, name);
        return group;
    }
    int FindConstant(cModule* module, const cString& text) override
    {
        const auto found = constants.find(std::string(module->GetType()) + "/" + static_cast<const char*>(text));
        return found == constants.end() ? -1 : found->second;
    }
    bool ExecuteLine(cModule*, const cString&) override { return false; }
    void RunFile(const cString&, cModule*) override {}
    void OnModuleDestroyed(cModule* module) override { destroyed.push_back(module); }

    // Deletes a group as the interpreter does at shut-down.
    void DeleteGroup(const cString& name)
    {
        cSearchable* group = groupList.Find(name);
        groupList.Remove(group);
        delete group;
    }

    std::map<std::string, int> constants;
    std::vector<const cModule*> destroyed;

private:
    cSearchList groupList;
};

// The names of the elements of a list, in list order.
inline std::vector<std::string> NamesOf(const cSearchList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(static_cast<const char*>(list.GetAt(i)->GetName()));
    return names;
}
