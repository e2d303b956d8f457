// For the model and animation file tests: the resource fixture (recording device, working folder with
// "Data", file system, resource manager) with text models and animations written from test strings
// (lines joined by CR LF), animated objects that the fixture deletes, and the fixture files.
#pragma once

#include "ResourceTestSupport.h"

#include "engine/render/AnimatedObject.h"
#include "engine/render/Bone.h"
#include "engine/render/BoneTrack.h"
#include "engine/render/Skin.h"
#include "support/FileContents.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class AnimationFileTest : public ResourceTest
{
protected:
    void TearDown() override
    {
        objects.clear();
        ResourceTest::TearDown();
    }

    // "Data/Models/" + name + extension below the working folder.
    std::string ModelPath(const std::string& name, const std::string& extension) const
    {
        return folder + "/Data/Models/" + name + extension;
    }
    bool Exists(const std::string& name, const std::string& extension) const
    {
        return std::filesystem::exists(ModelPath(name, extension));
    }

    // Writes the lines, each "\n" becoming CR LF.
    void WriteText(const std::string& name, const std::string& extension, const std::string& lines)
    {
        std::string text;
        for (char c : lines)
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        ::WriteFile(ModelPath(name, extension), text);
    }
    // Copies a file of tests/fixtures to "Data/Models/" + name + its extension.
    void CopyFixture(const std::string& fixture, const std::string& name)
    {
        const std::filesystem::path source = std::filesystem::path(ZARN_TEST_FIXTURES) / fixture;
        ::WriteFile(ModelPath(name, source.extension().string()), ReadFile(source.string()));
    }

    cAnimatedObject* Load(const std::string& name, float scale = 1.0f, std::uint32_t tint = 0xFFFFFFFFu)
    {
        objects.emplace_back(new cAnimatedObject());
        objects.back()->LoadModel(scale, tint, name.c_str());
        return objects.back().get();
    }

    static cSkin* SkinOf(cAnimatedObject* object, const char* bone)
    {
        return cAnimatedObject::GetSkin(object->FindBone(bone));
    }
    static std::string ParentName(const cBone* bone)
    {
        return bone->GetParent() != nullptr ? static_cast<const char*>(bone->GetParent()->GetName()) : "";
    }
    static std::vector<int> Indices(cSkin* skin, int part)
    {
        const std::uint16_t* data = reinterpret_cast<const std::uint16_t*>(skin->GetIndexData(part));
        return std::vector<int>(data, data + skin->GetIndexCount(part));
    }
    static std::string TextureName(cSkin* skin, int part)
    {
        const cTexture* texture = skin->GetPartTexture(part, 0);
        return texture != nullptr ? static_cast<const char*>(texture->GetName()) : "";
    }

    std::vector<std::unique_ptr<cAnimatedObject>> objects;
};
