// For the resource manager and model tests: the texture fixture (recording device, working folder,
// file system) with an interpreter and an initialised resource manager under the root module.
#pragma once

#include "TextureTestSupport.h"

#include "engine/core/Interpreter.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/ResourceManager.h"

#include <string>
#include <vector>

class ResourceTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        interpreter = new cInterpreter();
        root = new cModule();
        root->SetName("App");
        interpreter->SetRootModule(root);
        manager = new cResourceManager();
        root->AttachChild(manager);
        manager->Init();
        console.Clear();
    }

    void TearDown() override
    {
        root->RemoveChild(manager);
        delete manager;
        delete interpreter;
        delete root;
        TextureTest::TearDown();
    }

    // One script line run against the resource manager.
    void Run(const std::string& line) { interpreter->ExecuteLine(manager, line.c_str()); }

    std::vector<std::string> MaterialNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < manager->GetMaterials().GetCount(); ++i)
            names.push_back(static_cast<const char*>(manager->GetMaterials().GetAt(i)->GetName()));
        return names;
    }

    cTexture* Texture(const char* name) const { return manager->GetTexture(name, false); }

    cInterpreter* interpreter = nullptr;
    cModule* root = nullptr;
    cResourceManager* manager = nullptr;
};
