// Material scripts through the material reader: the input is "Materials/Fuzz/input.zsc", loaded into a
// new material by the resource manager as a model that names it does, updated for a frame, and
// destroyed again so that the next input loads afresh.
#include "FuzzEngine.h"

#include "engine/render/Material.h"
#include "engine/render/ResourceManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    cResourceManager* resources = engine.Renderer()->GetResourceManager();
    engine.WriteDataFile("Materials/Fuzz/input.zsc", data, size);
    if (cMaterial* material = resources->GetMaterial("Fuzz/input", true))
    {
        material->Update(0.02f);
        resources->DestroyMaterialByName("Fuzz/input", true);
    }
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
