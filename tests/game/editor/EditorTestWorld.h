// The editor tests' world: a headless game inside a recording external editor, whose world holds the
// sample world "Worlds/editortest" once a test loads it (run on the world, as a world load does), with
// helpers to run editor lines, read the blocks sent so far, find entities and handles and read a
// model's vertices. The editor's start script runs without its world load, so that each test loads
// the world when it wants it.
#pragma once

#include "engine/core/Console.h"
#include "engine/core/Interpreter.h"
#include "engine/render/FlatVertex.h"
#include "game/editor/Editor.h"
#include "game/editor/EditorObject.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class EditorTestWorld : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.UseEditor());
        headless.WriteFile("Scripts/initeditor.zsc", StartScript());
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        editor = headless.Game().GetEditor();
        ASSERT_NE(nullptr, editor);
    }

    // The prototypes and the sample world's entities, as a load leaves them.
    void LoadSampleWorld()
    {
        world->CreatePrototypes();
        g_interpreter->RunFile("Worlds/editortest", world);
    }

    // The editor's start script for the test.
    virtual std::string StartScript() { return StartScriptWithoutLoad(); }

    // The ready data's "scripts/initeditor" without its "LoadWorld" line.
    static std::string StartScriptWithoutLoad()
    {
        std::ifstream file(std::string(ZARN_RUN_DATA) + "/Scripts/initeditor.zsc", std::ios::binary);
        std::string line, kept;
        while (std::getline(file, line))
        {
            if (line.find("LoadWorld") == std::string::npos)
                kept += line + "\n";
        }
        return kept;
    }

    // The blocks of that name sent so far: a line logged now reaches the editor after every block
    // sent before it, so its arrival says that those have all arrived.
    std::vector<cEditorBlock> Sent(const std::string& name)
    {
        const std::string marker = "Blocks sent up to here: " + std::to_string(++syncs);
        cConsole::Log(marker.c_str(), 0, "", "");
        cEditorRecorder* recorder = headless.Editor();
        for (int waited = 0; waited < 10000; waited += 2)
        {
            for (const cEditorBlock& block : recorder->BlocksNamed("consoleoutput"))
            {
                if (block.payload.find(marker) != std::string::npos)
                    return recorder->BlocksNamed(name);
            }
            platform::Sleep(2);
        }
        ADD_FAILURE() << "the editor link did not deliver '" << marker << "'";
        return recorder->BlocksNamed(name);
    }
    int CountSent(const std::string& name) { return static_cast<int>(Sent(name).size()); }
    // The payload of the last block of that name, or "" when none came.
    std::string LastSent(const std::string& name)
    {
        const std::vector<cEditorBlock> blocks = Sent(name);
        return blocks.empty() ? std::string() : blocks.back().payload;
    }

    // A line run on the editor module, as the external editor's "*/Editor/..." lines are.
    void Run(const std::string& line) { cModule::Execute(editor, line.c_str()); }

    cBody* Entity(const char* name) const { return world->FindChild(name); }

    cEditorObject* Handle(const std::string& name) const
    {
        for (cEditorObject* handle : editor->GetEditorObjects())
        {
            if (std::string(static_cast<const char*>(handle->GetName())) == name)
                return handle;
        }
        return nullptr;
    }

    std::vector<std::string> HandleNames() const
    {
        std::vector<std::string> names;
        for (cEditorObject* handle : editor->GetEditorObjects())
            names.push_back(static_cast<const char*>(handle->GetName()));
        return names;
    }

    std::vector<std::string> SelectionNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < editor->GetSelection().GetCount(); ++i)
            names.push_back(static_cast<const char*>(editor->GetSelection().GetAt(i)->GetName()));
        return names;
    }

    static const cColorVertex* Vertices(cModel* model)
    {
        return reinterpret_cast<const cColorVertex*>(model->GetVertexData());
    }

    int CountLogged(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : headless.Logged())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    cHeadlessGame headless;
    int syncs = 0;
    cGameWorld* world = nullptr;
    cEditor* editor = nullptr;
};
