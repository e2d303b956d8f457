// Materials: their names in construction order, their default states, stage bindings as the
// textures record them, the two script commands, and the per-frame write of changed planes.
#include "TextureTestSupport.h"

#include "engine/core/Interpreter.h"
#include "engine/render/Material.h"
#include "engine/render/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// The fixture adds a script interpreter to the texture fixture, and the tests drive materials both
// by direct calls and by command lines run through it. The effect of a binding is read from the
// other side, by counting the {material, stage} entries a texture holds, so an entry left behind
// shows even when the material no longer knows of it. Materials and textures refer to each other,
// so a material here goes before the textures bound to it: it is deleted first, or declared after
// them.
class MaterialTest : public TextureTest
{
protected:
    void SetUp() override
    {
        // The interpreter is made after the base set-up and deleted before the base tear-down, so
        // it lives only while the base fixture's objects exist.
        TextureTest::SetUp();
        interpreter = new cInterpreter();
    }

    void TearDown() override
    {
        delete interpreter;
        TextureTest::TearDown();
    }

    // The number of bindings {material, stage} the texture keeps.
    static int BindingsOf(cTexture& texture, const cMaterial* material, int stage)
    {
        int count = 0;
        // Entries are counted, not just looked for, because one texture can hold the same material
        // and stage more than once. The conditional covers the whole && expression, so each entry
        // adds 1 or 0.
        for (const cTextureBinding& binding : texture.GetBindings())
            count += binding.material == material && binding.stage == stage ? 1 : 0;
        return count;
    }

    cInterpreter* interpreter = nullptr;
};

// Skips the three letters of the prefix and reads the digits after it, so "mat12" gives 12.
int NumberOf(const cMaterial& material)
{
    const std::string name = static_cast<const char*>(material.GetName());
    EXPECT_EQ(0u, name.find("mat")) << name;
    return std::atoi(name.c_str() + 3);
}

TEST_F(MaterialTest, MaterialsAreNumberedInConstructionOrderWhateverBecameOfTheEarlierOnes)
{
    cMaterial* first = new cMaterial();
    // The starting number is read from the material rather than assumed, since it depends on how
    // many materials the process has made before this test.
    const int number = NumberOf(*first);
    // Building the name again from the parsed number exposes padding: "mat007" would be read as 7
    // and come back as "mat7".
    EXPECT_STREQ(("mat" + std::to_string(number)).c_str(), first->GetName()) << "no leading zeros";
    // Renaming and deleting would both free the number if it were picked from the names in use or
    // the materials alive. The next material must still get number + 1.
    first->SetName("SYSTEM/default");
    delete first;
    cMaterial second;
    EXPECT_EQ(number + 1, NumberOf(second));
    EXPECT_STREQ("MATERIAL", second.GetType());
}

TEST_F(MaterialTest, ANewMaterialIsUnlitDepthTestedUnblendedAndModulatesEveryStage)
{
    cMaterial material;
    // This refers to the material's own block, so the checks after SetTwoSided at the end of the
    // test see the changed values through it.
    const cRenderStateBlock& states = material.GetRenderStates();
    EXPECT_EQ(0u, states.lighting);
    EXPECT_EQ(1u, states.zEnable);
    EXPECT_EQ(1u, states.zWriteEnable);
    EXPECT_EQ(0u, states.alphaBlendEnable);
    EXPECT_EQ(5u, states.srcBlend);
    EXPECT_EQ(6u, states.destBlend);
    EXPECT_EQ(7u, states.alphaFunc);
    EXPECT_EQ(1u, states.alphaRef);
    EXPECT_EQ(1u, states.alphaTestEnable);
    EXPECT_EQ(2u, states.magFilter);
    EXPECT_EQ(2u, states.minFilter);
    EXPECT_EQ(2u, states.mipFilter);
    EXPECT_EQ(0xFFFFFFFFu, states.textureFactor);
    const cMaterialColorBlock& colors = material.GetColors();
    EXPECT_EQ(0xFF808080u, colors.diffuse);
    EXPECT_EQ(0xFF404040u, colors.ambient);
    EXPECT_EQ(0u, colors.emissive);
    EXPECT_EQ(0u, colors.specular);
    EXPECT_EQ(100.0f, colors.power);
    for (int i = 0; i < cMaterial::StageCount; ++i)
    {
        const cMaterialStage& stage = material.GetStage(i);
        EXPECT_EQ(4u, stage.colorOp) << i;
        EXPECT_EQ(0u, stage.colorArg1) << i;
        EXPECT_EQ(2u, stage.colorArg2) << i;
        EXPECT_EQ(4u, stage.alphaOp) << i;
        EXPECT_EQ(0u, stage.alphaArg1) << i;
        EXPECT_EQ(2u, stage.alphaArg2) << i;
        EXPECT_EQ(0u, stage.texCoordIndex) << i;
        EXPECT_EQ(0u, stage.textureTransformFlags) << i;
        // Only the last of the matrix's sixteen values is checked; a stage left zero-filled would
        // fail here.
        EXPECT_EQ(1.0f, stage.transform[15]) << i;
        EXPECT_EQ(nullptr, material.GetStageTexture(i)) << i;
    }
    EXPECT_FALSE(material.IsManaged());
    EXPECT_FALSE(material.IsGui());
    EXPECT_FALSE(material.IsTwoSided());

    // Two-sidedness blends and stops depth writing, whichever way it is set.
    material.SetTwoSided(false);
    // The flag stays false while the states flip from the defaults checked above: blending 0 to 1,
    // depth writing 1 to 0. Code that wants other values for these two has to set them after
    // SetTwoSided, not before.
    EXPECT_FALSE(material.IsTwoSided());
    EXPECT_EQ(1u, states.alphaBlendEnable);
    EXPECT_EQ(0u, states.zWriteEnable);
}

TEST_F(MaterialTest, StageBindingsAreRecordedByTheTexturesAndClearedByTheScriptCommand)
{
    // Made with new because its deletion, while both textures still exist, is the last step of the
    // test.
    cMaterial* material = new cMaterial();
    cTexture water;
    cTexture sand;
    ASSERT_TRUE(water.Create("water", 4, 4, TextureKind::Normal, false, TextureFormat::A8R8G8B8));
    ASSERT_TRUE(sand.Create("sand", 4, 4, TextureKind::Normal, false, TextureFormat::A8R8G8B8));

    material->SetStageTexture(3, &water);
    EXPECT_NE(nullptr, water.GetD3DTexture()) << "binding prepares the texture";
    material->SetStageTexture(3, &water);
    material->SetStageTexture(1, &sand);
    // Binding the same texture to the same stage again is not folded into one entry: two calls
    // leave two.
    EXPECT_EQ(2, BindingsOf(water, material, 3));
    EXPECT_EQ(&water, material->GetStageTexture(3));

    // 8 is one past the last stage, -1 one before the first, and 2 is valid but has nothing bound.
    for (const char* line : {"ClearStage 8", "ClearStage -1", "ClearStage 2"})
        interpreter->ExecuteLine(material, line);
    EXPECT_EQ(2, BindingsOf(water, material, 3)) << "stages outside 0..7 and empty ones are left alone";
    // One command has to remove both entries of the repeated binding, and leave the one for stage
    // 1 in the other texture.
    interpreter->ExecuteLine(material, "ClearStage 3");
    EXPECT_EQ(0, BindingsOf(water, material, 3));
    EXPECT_EQ(nullptr, material->GetStageTexture(3));
    EXPECT_EQ(1, BindingsOf(sand, material, 1));

    // A stage that takes another texture, and a deleted material, leave no binding behind.
    material->SetStageTexture(1, &water);
    EXPECT_EQ(0, BindingsOf(sand, material, 1));
    interpreter->ExecuteLine(material, "AssignLocalToStage notmine 0");
    EXPECT_EQ(nullptr, material->GetStageTexture(0)) << "the material owns no such local texture";
    delete material;
    // The whole list is counted this time, not one stage, so an entry left under any stage number
    // would show.
    EXPECT_EQ(0, water.GetBindings().GetCount());
    EXPECT_EQ(0, sand.GetBindings().GetCount());
}

TEST_F(MaterialTest, LocalTexturesStandInTheResourceManagerUnderTheMaterialsNameAndGoWithIt)
{
    // The renderer's resource manager, or one of the test's own while the renderer makes none.
    std::unique_ptr<cResourceManager> own;
    cResourceManager* resources = renderer->GetResourceManager();
    if (resources == nullptr)
    {
        // Only the fallback manager is owned here. The plain pointer is borrowed in both cases and
        // must not be deleted.
        own.reset(new cResourceManager());
        resources = own.get();
    }
    cMaterial* blur = new cMaterial();
    resources->AddMaterial(blur, "GAME/Blur");
    cTexture* output = blur->CreateLocalTexture("output", TextureKind::Normal);
    ASSERT_NE(nullptr, output);
    // The manager knows the texture by the material's name, a slash and the short name; the
    // material finds it by the short name alone.
    EXPECT_EQ(output, resources->GetTexture("GAME/Blur/output", false));
    EXPECT_EQ(output, blur->FindLocalTexture("output"));
    EXPECT_EQ(nullptr, blur->FindLocalTexture("input"));
    // No size or format was passed, so these are the values a local texture gets by default.
    EXPECT_EQ(128, output->GetWidth());
    EXPECT_EQ(TextureFormat::A8R8G8B8, output->GetFormat());
    EXPECT_EQ(nullptr, output->GetD3DTexture()) << "made when first needed";
    // The texture is recorded under stage -1 as soon as it is created, before it is put on a real
    // stage.
    EXPECT_EQ(1, BindingsOf(*output, blur, -1));

    // Putting it on a stage prepares it, so the D3D texture that was null above exists afterwards.
    interpreter->ExecuteLine(blur, "AssignLocalToStage output 0");
    EXPECT_EQ(output, blur->GetStageTexture(0));
    EXPECT_NE(nullptr, output->GetD3DTexture());

    // Neither pointer is used after this call; the texture is looked up by name only.
    EXPECT_TRUE(resources->DestroyMaterial(blur, true));
    EXPECT_EQ(nullptr, resources->GetTexture("GAME/Blur/output", false));
}

TEST_F(MaterialTest, UpdateWritesOnlyChangedPlanesOfItsStageTextures)
{
    cTexture planes;
    cTexture plain;
    cMaterial material; // after its textures: it lets them go when it is deleted
    // The fifth argument is what sets the two textures apart: true gives this one channel planes,
    // false leaves the next without.
    ASSERT_TRUE(planes.Create("planes", 2, 2, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    ASSERT_TRUE(plain.Create("plain", 2, 2, TextureKind::Normal, false, TextureFormat::A8R8G8B8));
    material.SetStageTexture(0, &planes);
    material.SetStageTexture(1, &plain);

    planes.ClearChannel(TextureChannel::R, 0.5f);
    material.Update(0.02f);
    // 0.5 is 127.5 on a scale of 0 to 255, and the texel must hold 128; cutting off the fraction
    // would give 127.
    EXPECT_EQ(128, TexelAt(planes, 1, 1).r);
    EXPECT_FALSE(planes.IsChannelDataDirty());
    EXPECT_FALSE(plain.HasChannelData()) << "a stage texture without planes is left alone";

    // Clean planes are not written again: texels changed meanwhile stay.
    cTextureImage* image = planes.Lock(false);
    ASSERT_NE(nullptr, image);
    // Byte 2 is the red of the first texel, as A8R8G8B8 lies in memory as B, G, R, A. Writing the
    // planes again would put 128 back over the 7.
    image->bits[2] = 7;
    planes.Unlock();
    material.Update(0.02f);
    EXPECT_EQ(7, TexelAt(planes, 0, 0).r);
}

} // namespace
