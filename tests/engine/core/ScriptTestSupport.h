// Helpers for the interpreter, script and localised-text tests: a fresh working folder with a Data
// folder, the console, the file system and the interpreter with a root module, and a small module
// class with commands and properties of each kind.
#pragma once

#include "ModuleTestSupport.h"

#include "engine/core/Command.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A module of a type of its own with the commands "Mark" (records its argument), "Vanish" (leaves
// its parent and deletes itself) and "Run" (runs a file with this module current), the constant
// "mipmapped" = 1, and the properties "Position" (vector, number 1), "Model" (text, number 2, sort
// key 100), "Speed" (number 3, sort key 110) and "Tag" (number -1, kept in the property alone).
class cThing : public cModule
{
public:
    enum
    {
        CommandMark,
        CommandVanish,
        CommandRun
    };

    explicit cThing(const char* thingName, const char* thingType = "THING")
    {
        SetName(thingName);
        type = thingType;
        cInterpreter* interpreter = cInterpreter::GetInterpreter();
        if (!interpreter->HasCommandsOf(type))
        {
            interpreter->AddCommand(this, CommandMark, "Mark null");
            interpreter->AddCommand(this, CommandVanish, "Vanish");
            interpreter->AddCommand(this, CommandRun, "Run null");
            interpreter->AddConstant(this, 1, "mipmapped");
        }
        RegisterProperty("Position", 1, 0.0f);
        RegisterStringProperty("Model", 2, "none", 100);
        RegisterProperty("Speed", 3, 1.0f, 110);
        RegisterProperty("Tag", -1, 0.0f);
    }

    void OnCommand(cCommand* command) override
    {
        switch (command->GetId())
        {
        case CommandMark:
            marks.push_back(static_cast<const char*>(command->GetArg(0)->GetText()));
            break;
        case CommandVanish:
            if (GetParent() != nullptr)
                GetParent()->RemoveChild(this);
            delete this;
            break;
        case CommandRun:
            RunScript(command->GetArg(0)->GetText());
            break;
        }
    }

    void UpdateProperty(cProperty* property) override
    {
        switch (property->GetId())
        {
        case 1:
            property->SetVector(position[0], position[1], position[2]);
            break;
        case 2:
            property->SetText(model);
            break;
        case 3:
            property->SetValue(speed, 0);
            break;
        default:
            cModule::UpdateProperty(property);
        }
    }

    void CommitProperty(cProperty* property) override
    {
        switch (property->GetId())
        {
        case 1:
            for (int i = 0; i < 3; ++i)
                position[i] = property->GetValue(i);
            break;
        case 2:
            model = property->GetText();
            break;
        case 3:
            speed = property->GetValue(0);
            break;
        default:
            cModule::CommitProperty(property);
        }
    }

    std::vector<std::string> marks;
    float position[3] = {0.0f, 0.0f, 0.0f};
    cString model = "none";
    float speed = 1.0f;
};

// Every test runs in a fresh temporary working folder holding "Data", with a console, a file system
// and an interpreter whose root is a plain module named "App".
class ScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        previousFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn-script-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder + "/Data");
        std::filesystem::current_path(folder);
        log = new cConsoleCapture();
        fileSystem = new cFileSystem();
        interpreter = new cInterpreter();
        root = new cModule();
        root->SetName("App");
        interpreter->SetRootModule(root);
        log->Clear();
    }

    void TearDown() override
    {
        delete interpreter;
        delete root;
        delete fileSystem;
        delete log;
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    // Writes Data/<name>.zsc with the lines, each ended by CR LF.
    void WriteScript(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteDataFile(name + ".zsc", text);
    }

    void WriteDataFile(const std::string& path, const std::string& bytes)
    {
        const std::filesystem::path full = folder + "/Data/" + path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }

    bool Run(const char* line) { return interpreter->ExecuteLine(nullptr, line); }

    // The texts logged since the last call.
    std::vector<std::string> Logged()
    {
        std::vector<std::string> texts;
        for (const cLoggedLine& line : log->Lines())
            texts.push_back(line.text);
        log->Clear();
        return texts;
    }

    std::vector<cLoggedLine> LoggedLines()
    {
        std::vector<cLoggedLine> lines = log->Lines();
        log->Clear();
        return lines;
    }

    std::string previousFolder;
    std::string folder;
    cConsoleCapture* log = nullptr;
    cFileSystem* fileSystem = nullptr;
    cInterpreter* interpreter = nullptr;
    cModule* root = nullptr;
};

using Lines = std::vector<std::string>;
