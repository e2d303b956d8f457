// The clean-up after a world load over 5,000 registered textures and 1,000 materials that model parts
// still use, so that each call walks both registries and frees nothing. The baseline walks the same
// registries under the same lock and reads the same records without deciding anything; the ratio of
// the two is what the clean-up adds to the bare walk.
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kTextures = 5000;
constexpr int kMaterials = 1000;

struct cWorld
{
    cResourceManager manager;
    cModel model;

    cWorld()
    {
        for (int i = 0; i < kTextures; ++i)
        {
            cTexture* texture = manager.CreateTexture("level/texture" + cString(i, 0), 4, 4,
                                                      TextureFormat::A8R8G8B8, TextureKind::Temporary, false);
            texture->SetManaged();
            model.SetPartTexture(i, 0, texture);
        }
        for (int i = 0; i < kMaterials; ++i)
            model.SetPartMaterial(i, manager.CreateMaterial("level/material" + cString(i, 0)));
    }
};

cWorld& World()
{
    static cWorld* world = new cWorld();
    return *world;
}

void BM_FreeUnused(benchmark::State& state)
{
    cWorld& world = World();
    for (auto _ : state)
        world.manager.FreeUnused();
    state.SetItemsProcessed(state.iterations() * (kTextures + kMaterials));
}
BENCHMARK(BM_FreeUnused);

void BM_BareRegistryWalk(benchmark::State& state)
{
    cWorld& world = World();
    for (auto _ : state)
    {
        platform::ScopedLock<platform::RecursiveLock> guard(world.manager.GetLock());
        int used = 0;
        const cSearchList& materials = world.manager.GetMaterials();
        for (int i = 0; i < materials.GetCount(); ++i)
            used += static_cast<cMaterial*>(materials.GetAt(i))->GetUsers().GetCount();
        const cSearchList& textures = world.manager.GetTextures();
        for (int i = 0; i < textures.GetCount(); ++i)
        {
            cTexture* texture = static_cast<cTexture*>(textures.GetAt(i));
            used += texture->GetAllocations().GetCount() + texture->GetBindings().GetCount() + texture->IsPermanent();
        }
        benchmark::DoNotOptimize(used);
    }
    state.SetItemsProcessed(state.iterations() * (kTextures + kMaterials));
}
BENCHMARK(BM_BareRegistryWalk);

} // namespace
