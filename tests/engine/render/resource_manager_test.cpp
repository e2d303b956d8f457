// The resource manager: the preset materials, loading on demand, allocation records, the clean-up
// after a world load, the brand logo, and a texture destroyed or replaced while model parts and
// materials hold it.
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

TEST_F(ResourceTest, PresetsStandInByteOrderOfTheirNamesWithTheirDepthAndBlendStates)
{
    // Byte order puts a name before its longer forms, and "_" (0x5F) before "w" (0x77), so
    // "blendedlightedbright" is followed by "blendedlightedbright_red" and then
    // "blendedlightedbrightwater".
    EXPECT_EQ(Lines({"SYSTEM/blended", "SYSTEM/blendedgui", "SYSTEM/blendedlighted", "SYSTEM/blendedlightedambient",
                     "SYSTEM/blendedlightedbright", "SYSTEM/blendedlightedbright_red",
                     "SYSTEM/blendedlightedbrightwater", "SYSTEM/default", "SYSTEM/lighted", "SYSTEM/lightedbright",
                     "SYSTEM/lightedbright_red", "SYSTEM/xblended", "SYSTEM/zadditive", "SYSTEM/zblended"}),
              MaterialNames());
    // The rows differ in what is easy to mix up: zblended has both depth states off, while
    // zadditive turns off only depth writing and adds to the target with a destination factor of
    // One.
    const struct
    {
        const char* name;
        unsigned lighting, blend, zWrite, zEnable, alphaRef, destBlend;
        bool twoSided;
        unsigned stage0;
    } cases[] = {
        {"SYSTEM/default", 0, 0, 1, 1, 1, platform::BlendFactor::InvSrcAlpha, false, platform::StageOp::Modulate},
        {"SYSTEM/zblended", 0, 1, 0, 0, 1, platform::BlendFactor::InvSrcAlpha, false, platform::StageOp::Modulate},
        {"SYSTEM/zadditive", 0, 1, 0, 1, 1, platform::BlendFactor::One, true, platform::StageOp::Modulate},
        {"SYSTEM/blendedlighted", 1, 1, 1, 1, 64, platform::BlendFactor::InvSrcAlpha, true,
         platform::StageOp::Modulate2x},
        {"SYSTEM/blendedlightedbrightwater", 1, 1, 0, 1, 1, platform::BlendFactor::InvSrcAlpha, true,
         platform::StageOp::Modulate2x},
    };
    for (const auto& c : cases)
    {
        // With false the manager only looks the name up, so a preset that was never registered
        // shows as null instead of being loaded or replaced by a fallback.
        cMaterial* material = manager->GetMaterial(c.name, false);
        ASSERT_NE(nullptr, material) << c.name;
        const cRenderStateBlock& states = material->GetRenderStates();
        EXPECT_EQ(c.lighting, states.lighting) << c.name;
        EXPECT_EQ(c.blend, states.alphaBlendEnable) << c.name;
        EXPECT_EQ(c.zWrite, states.zWriteEnable) << c.name;
        EXPECT_EQ(c.zEnable, states.zEnable) << c.name;
        EXPECT_EQ(c.alphaRef, states.alphaRef) << c.name;
        EXPECT_EQ(c.destBlend, states.destBlend) << c.name;
        EXPECT_EQ(c.twoSided, material->IsTwoSided()) << c.name;
        EXPECT_EQ(c.stage0, material->GetStage(0).colorOp) << c.name;
    }
    cMaterial* water = manager->GetMaterial("SYSTEM/blendedlightedbrightwater", false);
    // The water preset brings its reflection texture with it: the texture is already registered
    // although no test code asked for it.
    EXPECT_EQ(Texture("water_reflection_01"), water->GetStageTexture(1));
    EXPECT_EQ(platform::TexCoordIndex::SphereMap, water->GetStage(1).texCoordIndex);
    EXPECT_EQ(0xC0FFFFFFu, water->GetRenderStates().textureFactor);
    EXPECT_EQ(manager, water->GetParent());
}

TEST_F(ResourceTest, MissingTextureIsRegisteredOnceAndAnyTextureAskedWithLoadIsManaged)
{
    // A texture without a file still becomes an object, with width 0. Later requests find that
    // entry by name and return the same pointer, so callers asking with true get something they
    // can bind.
    cTexture* missing = manager->GetTexture("nowhere", true);
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(missing, manager->GetTexture("nowhere", true));
    EXPECT_EQ(0, missing->GetWidth());
    EXPECT_TRUE(missing->IsManaged());

    // A texture made by a script and later bound by name counts its model part, so the clean-up
    // after the world load keeps it.
    Run("CreateTexture scripted 8");
    cModel model;
    model.SetPartTextureByName(0, 0, "scripted");
    ASSERT_NE(nullptr, model.GetPartTexture(0, 0));
    manager->FreeUnused();
    EXPECT_EQ(Texture("scripted"), model.GetPartTexture(0, 0));
    // The one record belongs to the model's part. Had binding by name not been counted, FreeUnused
    // would have deleted the texture and left the part with a dangling pointer.
    EXPECT_EQ(1, Texture("scripted")->GetAllocations().GetCount());
}

TEST_F(ResourceTest, AllocatingTwiceIsUndoneByOneReleaseAndUnmanagedResourcesAreRefused)
{
    cTexture* texture = manager->GetTexture("twice", true);
    cModel holder;
    cModel* model = &holder;
    // A record is identified by model, part and stage, and equal ones are not counted: after two
    // allocations for part 1, stage 2, one release leaves nothing of them. Stage 3 makes a record
    // of its own, the only one left afterwards.
    manager->AllocateTexture(texture, model, 1, 2);
    manager->AllocateTexture(texture, model, 1, 2);
    manager->AllocateTexture(texture, model, 1, 3);
    manager->ReleaseTexture(texture, model, 1, 2);
    ASSERT_EQ(1, texture->GetAllocations().GetCount());
    EXPECT_EQ(3, texture->GetAllocations()[0].stage);
    // Releasing what is no longer held is reported and leaves the record for stage 3 alone.
    manager->ReleaseTexture(texture, model, 1, 2);
    EXPECT_EQ(Lines({"Releasing non-allocated texture 'twice'."}), TakeLines(3));

    // Made outside the manager, so it is refused both ways: allocation returns null, release
    // changes nothing, and each logs the material's name.
    cMaterial loose;
    EXPECT_EQ(nullptr, manager->AllocateMaterial(&loose, model, 0));
    manager->ReleaseMaterial(&loose, model, 0);
    const std::string name = static_cast<const char*>(loose.GetName());
    EXPECT_EQ(Lines({"Cannot allocate material '" + name + "'. Not managed.",
                     "Cannot release material '" + name + "'. Not managed."}),
              TakeLines(3));
    // Gives back the last record, so the texture does not go on naming a model that ends with this
    // scope.
    manager->ReleaseTexture(texture, model, 1, 3);
}

TEST_F(ResourceTest, FreeUnusedTakesUnusedTexturesInARowAndMaterialsOutsideThePresets)
{
    // Neighbours in name order: a clean-up loop that stepped on after removing an entry would skip
    // the next one and leave t2 behind.
    for (const char* name : {"t1", "t2", "t3"})
        manager->CreateTexture(name, 4, 4, TextureFormat::A8R8G8B8, TextureKind::Normal, false);
    cTexture* kept = manager->GetTexture("kept", true);
    cTexture* permanent = manager->CreateTexture("font", 4, 4, TextureFormat::A8, TextureKind::Normal, false);
    // Nothing holds this texture, so the permanent mark alone keeps it through FreeUnused.
    permanent->SetPermanent();
    // The presets are told apart by the prefix with its slash, so a material named just "SYSTEM"
    // is freed like any other unused one.
    manager->CreateMaterial("SYSTEM");
    manager->CreateMaterial("level/used");
    cModel model;
    model.SetPartMaterialByName(0, "level/used");
    model.SetPartTexture(0, 0, kept);

    manager->FreeUnused();

    for (const char* name : {"t1", "t2", "t3"})
        EXPECT_EQ(nullptr, Texture(name)) << name;
    EXPECT_EQ(kept, Texture("kept"));
    EXPECT_EQ(permanent, Texture("font"));
    EXPECT_NE(nullptr, Texture("water_reflection_01")) << "bound by the water preset";
    EXPECT_EQ(nullptr, manager->GetMaterial("SYSTEM", false));
    EXPECT_NE(nullptr, manager->GetMaterial("SYSTEM/lighted", false));
    EXPECT_NE(nullptr, manager->GetMaterial("level/used", false));
    // The 14 presets and "level/used".
    EXPECT_EQ(15u, MaterialNames().size());
    EXPECT_EQ(nullptr, manager->FindChild("t1")) << "freed textures leave the children too";
}

TEST_F(ResourceTest, MaterialsLoadFromTheirScriptWithTheMaterialCurrentAndMissingOnesFallBack)
{
    // ClearStage acts on the material itself, while "../" climbs to its parent, the manager, which
    // has CreateTexture. Both resolve only if the material is the current module while its script
    // runs.
    WriteFile("Data/Materials/level/leaf.zsc", "ClearStage 0\r\n../CreateTexture made_by_leaf 16\r\n");
    cMaterial* leaf = manager->GetMaterial("level/leaf", true);
    ASSERT_NE(nullptr, leaf);
    EXPECT_TRUE(leaf->IsManaged());
    ASSERT_NE(nullptr, Texture("made_by_leaf")) << "the script's relative path starts at the material";
    EXPECT_EQ(16, Texture("made_by_leaf")->GetWidth());
    EXPECT_NE(static_cast<cModule*>(leaf), interpreter->GetCurrentModule()) << "the former current module is back";

    cModel model;
    // Binding to part 2 of an empty model grows it to three parts. The missing material is logged
    // once and the part gets the default preset, so it is not left without a material.
    model.SetPartMaterialByName(2, "level/absent");
    EXPECT_EQ(3, model.GetPartCount());
    EXPECT_EQ(manager->GetMaterial("SYSTEM/default", false), model.GetPartMaterial(2));
    EXPECT_EQ(Lines({"Material 'level/absent' not found."}), TakeLines(3));
    model.ClearParts();
}

TEST_F(ResourceTest, SampleMaterialScriptsRunCleanlyAgainstTheirMaterial)
{
    // The scripts are copied into the test's own data folder, where the manager finds them under
    // the same relative names.
    std::filesystem::copy(std::string(ZARN_RUN_DATA) + "/Materials", folder + "/Data/Materials",
                          std::filesystem::copy_options::recursive);
    for (const char* name : {"World/ground", "World/leaves", "GUI/panel"})
    {
        EXPECT_NE(nullptr, manager->GetMaterial(name, true)) << name;
        // Lines are taken for each material in turn, so a message points to the script that caused
        // it; levels 2 and 3 both have to stay empty.
        EXPECT_EQ(Lines({}), TakeLines(2)) << name;
        EXPECT_EQ(Lines({}), TakeLines(3)) << name;
    }
    ASSERT_NE(nullptr, Texture("World/leaves_mask"));
    EXPECT_EQ(TextureFormat::A8, Texture("World/leaves_mask")->GetFormat());
    EXPECT_NE(nullptr, Texture("World/ground_01"));
}

TEST_F(ResourceTest, DestroyingOrReplacingABoundTextureDetachesEveryHolderFirst)
{
    // Two commands put a new texture under the same name and two only remove the old one. In all
    // four cases the old object goes while a model part and a material stage still point to it.
    for (const char* line : {"DestroyTexture bound", "LoadTexture bound", "CreateTexture bound 32", "DestroyAllTextures"})
    {
        // Asking with true registers the texture even without a file, so every round starts with
        // something to bind.
        cTexture* texture = manager->GetTexture("bound", true);
        cModel model;
        model.SetPartTexture(1, 3, texture);
        cMaterial* material = manager->CreateMaterial("holder");
        material->SetStageTexture(2, texture);

        Run(line);

        // Both holders must be null by now, since the object they pointed to is gone. The texture
        // keeps allocations for model parts and bindings for material stages as separate lists, so
        // each way of holding is tested.
        EXPECT_EQ(nullptr, model.GetPartTexture(1, 3)) << line;
        EXPECT_EQ(nullptr, material->GetStageTexture(2)) << line;
        // Whatever stands under the name now is held by nobody.
        cTexture* now = Texture("bound");
        EXPECT_TRUE(now == nullptr || (now->GetAllocations().GetCount() == 0 && now->GetBindings().GetCount() == 0))
            << line;
        model.ClearParts();
        // Clears the names for the next round. After the two destroying commands "bound" is
        // already gone, and destroying it again has to stay silent, as the check after the loop
        // expects no lines.
        manager->DestroyMaterial(material, false);
        manager->DestroyTexture("bound");
    }
    EXPECT_EQ(Lines({}), TakeLines(3));
}

TEST_F(ResourceTest, DestroyAllMaterialsKeepsExactlyTheMaterialsThatModelPartsUse)
{
    cModel model;
    model.SetPartMaterialByName(0, "SYSTEM/lighted");
    manager->CreateMaterial("unused");
    // Removes the set-up's lines, so that only the refusal is left to compare.
    console.Clear();
    Run("DestroyAllMaterials");
    EXPECT_EQ(Lines({"SYSTEM/lighted"}), MaterialNames());
    // Just the material in use is reported; the unused ones, presets included, go without a line.
    EXPECT_EQ(Lines({"Cannot destroy material 'SYSTEM/lighted'. Still allocated."}), TakeLines(3));
    model.ClearParts();
    // Clearing the parts drops the user but not the material, which stays registered until
    // something destroys it.
    EXPECT_EQ(0, manager->GetMaterial("SYSTEM/lighted", false)->GetUsers().GetCount());
}

TEST_F(ResourceTest, BrandLogoIsPermanentOnceRegisteredAndAbsentWithoutItsFile)
{
    // The fixture's manager was initialised before the file existed, so it has no logo.
    EXPECT_EQ(nullptr, Texture("brandlogo"));
    std::filesystem::create_directories(folder + "/screenbranding");
    ASSERT_TRUE(WriteTestJpeg(folder + "/screenbranding/loading.jpg", 4, 4, 3,
                              [](int, int, unsigned char* rgb) { rgb[0] = rgb[1] = rgb[2] = 200; }));
    // The logo is picked up during Init, so a second manager is needed once the file is in place.
    cResourceManager second;
    second.Init();
    cTexture* logo = second.GetTexture("brandlogo", false);
    ASSERT_NE(nullptr, logo);
    // The image is only 4 pixels wide; the logo gets a width of 1024 regardless.
    EXPECT_EQ(1024, logo->GetWidth());
    // Unlike textures made by CreateTexture, the logo is found by name only and is not among the
    // manager's children.
    EXPECT_EQ(nullptr, second.FindChild("brandlogo"));
    second.FreeUnused();
    EXPECT_EQ(logo, second.GetTexture("brandlogo", false));
    second.DestroyAll();
    // Points the global back to the fixture's manager, whatever the second one left there, before
    // the second goes out of scope.
    g_resourceManager = manager;
}

} // namespace
