// The editor tests' world: a headless game whose world holds the sample world "Worlds/editortest"
// (run on the world, as a world load does), with helpers to run editor lines, find entities and
// handles and read a model's vertices.
#pragma once

#include "engine/core/Interpreter.h"
#include "engine/render/FlatVertex.h"
#include "game/editor/Editor.h"
#include "game/editor/EditorObject.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EditorTestWorld : public testing::Test
{
protected:
    void SetUp() override
    {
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
    cGameWorld* world = nullptr;
    cEditor* editor = nullptr;
};
