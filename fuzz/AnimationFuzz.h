// What the model and animation fuzz targets share: an animated object driven through a few frames of
// playing, blending and deforming, so that whatever a reader built is also used the way the game
// uses it, and the small model into which the animation targets load their inputs.
#pragma once

#include "FuzzEngine.h"

#include "engine/render/AnimatedObject.h"
#include "engine/render/ResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The engine with a recording renderer (whose resource manager gives the models their textures and
// materials), the input written as Data/Models/<name>.
inline cFuzzEngine& PrepareModelInput(const char* name, const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.Renderer();
    engine.WriteDataFile(std::string("Models/") + name, data, size);
    return engine;
}

// Plays animation `index`, blends to the next one, and transforms and deforms for a few frames.
inline void DriveAnimatedObject(cAnimatedObject& object, int index)
{
    object.SetAnimation(index);
    object.PlayAnimation(index + 1, 0.1f);
    const cMatrix4 identity;
    for (int frame = 0; frame < 4; ++frame)
    {
        object.Update(0.01f, 0.07f);
        object.UpdateTransform(identity, true);
    }
    object.GetLoopCount();
    object.GetAnimationTime();
}

// Releases what one input's models took from the resource manager, so long runs stay bounded.
inline void FreeUnusedResources()
{
    if (g_resourceManager != nullptr)
        g_resourceManager->FreeUnused();
}

// The model the animation inputs load into: a root, a thorax with a head and a skinned shell bent by
// all three, converted once into its binary file.
inline cAnimatedObject& FuzzAnimationModel()
{
    static cAnimatedObject* object = nullptr;
    if (object != nullptr)
        return *object;
    static const char text[] =
        "*ROOT Root\r\n*PARENT Scene_Root\r\n*BONE Thorax\r\n*NEUTRALPOS 0 0 1\r\n*PARENT Root\r\n"
        "*BONE Head\r\n*NEUTRALPOS 0 1 0\r\n*PARENT Thorax\r\n*MESH Shell\r\n*PARENT Root\r\n"
        "*VERTICES 4\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n*INDICES 2\r\n0 1 2\r\n1 2 3\r\n"
        "*DEFORMERS\r\nRoot\r\nThorax\r\nHead\r\n*WEIGHTS\r\n1 0 0\r\n0 1 0\r\n0 0.5 0.5\r\n0.2 0.3 0.5\r\n";
    cFuzzEngine::Get().WriteDataFile("Models/fuzz_model.z3dt", reinterpret_cast<const std::uint8_t*>(text),
                                     sizeof(text) - 1);
    object = new cAnimatedObject();
    object->LoadModel(1.0f, 0xFFFFFFFFu, "fuzz_model");
    return *object;
}
