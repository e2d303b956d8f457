// A world load on another thread: it creates, binds and frees textures and materials while the main
// thread walks the registries and the materials' model parts as a frame does. Run under the thread
// sanitizer, the registry lock must keep the two apart.
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

class ResourceThreadTest : public ResourceTest
{
};

// What a frame reads: every registered material, its users' parts and their textures, and the
// textures' records.
int WalkLikeAFrame(cResourceManager* manager)
{
    platform::ScopedLock<platform::RecursiveLock> guard(manager->GetLock());
    int seen = 0;
    const cSearchList& materials = manager->GetMaterials();
    for (int i = 0; i < materials.GetCount(); ++i)
    {
        cArray<cMaterialAllocation>& users = static_cast<cMaterial*>(materials.GetAt(i))->GetUsers();
        for (const cMaterialAllocation& user : users)
        {
            cTexture* texture = user.model->GetPartTexture(user.part, 0);
            seen += texture != nullptr ? texture->GetWidth() : 0;
        }
    }
    const cSearchList& textures = manager->GetTextures();
    for (int i = 0; i < textures.GetCount(); ++i)
        seen += static_cast<cTexture*>(textures.GetAt(i))->GetAllocations().GetCount();
    return seen;
}

TEST_F(ResourceThreadTest, JobThreadLoadsAndFreesWhileTheMainThreadDrawsFrames)
{
    constexpr int Rounds = 40;
    constexpr int ModelsPerRound = 8;
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread loader([&] {
        // The load starts once frames are being drawn, so that the two overlap.
        while (frames.load() == 0)
            std::this_thread::yield();
        std::vector<cModel*> world;
        for (int round = 0; round < Rounds; ++round)
        {
            for (cModel* model : world)
                delete model;
            world.clear();
            for (int i = 0; i < ModelsPerRound; ++i)
            {
                const cString name = "world/" + cString(round, 0) + "/" + cString(i, 0);
                manager->CreateTexture(name, 4, 4, TextureFormat::A8R8G8B8, TextureKind::Temporary, false);
                cModel* model = new cModel();
                model->SetPartTextureByName(0, 0, name);
                manager->CreateMaterial(name);
                model->SetPartMaterialByName(0, name);
                world.push_back(model);
            }
            manager->FreeUnused();
        }
        for (cModel* model : world)
            delete model;
        manager->FreeUnused();
        done = true;
    });
    while (!done)
    {
        WalkLikeAFrame(manager);
        ++frames;
    }
    loader.join();
    EXPECT_EQ(14, manager->GetMaterials().GetCount()) << "only the presets remain";
    EXPECT_EQ(1, manager->GetTextures().GetCount()) << "only the water preset's reflection remains";
}

// Script lines reach the registries with the interpreter's lock held, while the clean-up on the other
// thread deletes modules, which tells the interpreter: the two must not wait for each other.
TEST_F(ResourceThreadTest, ScriptLinesAndTheCleanUpOnAnotherThreadNeverWaitForEachOther)
{
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 0; round < 200; ++round)
        {
            for (int i = 0; i < 5; ++i)
                manager->CreateTexture("load/" + cString(i, 0), 2, 2, TextureFormat::A8, TextureKind::Temporary, false);
            manager->CreateMaterial("load/material");
            manager->FreeUnused();
        }
        done = true;
    });
    for (int line = 0; line < 400; ++line)
    {
        Run("CreateTexture scripted 2 a8 temporary");
        Run("DestroyTexture scripted");
    }
    loader.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(nullptr, Texture("scripted"));
    EXPECT_EQ(nullptr, Texture("load/0"));
}

} // namespace
