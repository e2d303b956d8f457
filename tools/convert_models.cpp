// convert_models <folder that holds Data>: converts every text model (".z3dt") and animation
// (".zant") below Data/Models into its binary form, as the game does on a first load, so that an
// installed data folder never needs the game to write into it. An animation is read onto the model
// whose name it begins with ("Bugs/mite_walk" onto "Bugs/mite", "Props/flower_a" onto itself).
// Ends with 1, naming them, when text files are left that could not be converted.
#include "base/MemoryManager.h"
#include "engine/core/FileSystem.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/ResourceManager.h"
#include "platform/files/DataFolder.h"
#include "platform/files/FileIo.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The names below Data/Models ("Bugs/mite") of the files with that extension, folder by folder.
std::vector<std::string> NamesWithExtension(const std::string& extension)
{
    std::vector<std::string> names;
    std::vector<std::string> folders = {""};
    for (std::size_t f = 0; f < folders.size(); ++f)
    {
        const std::string folder = folders[f];
        const platform::FolderListing listing = platform::ListFolder(("Data/Models/" + folder + "*").c_str());
        for (const platform::FolderEntry& entry : listing.entries)
        {
            const std::string name = folder + entry.name;
            if (entry.isFolder)
                folders.push_back(name + "/");
            else if (name.size() > extension.size() &&
                     name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                names.push_back(name.substr(0, name.size() - extension.size()));
        }
    }
    return names;
}

// The longest model name that the animation's name is or begins with followed by '_'; empty when none.
std::string ModelOf(const std::string& animation, const std::vector<std::string>& models)
{
    std::string best;
    for (const std::string& model : models)
    {
        const bool matches = animation == model ||
                             (animation.size() > model.size() && animation.compare(0, model.size(), model) == 0 &&
                              animation[model.size()] == '_');
        if (matches && model.size() > best.size())
            best = model;
    }
    return best;
}

std::vector<std::string> BinaryModels()
{
    return NamesWithExtension(".z3d");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: convert_models <folder that holds Data>\n");
        return 2;
    }
    platform::SetDataHome({argv[1], false});
    cFileSystem* fileSystem = ZNEW cFileSystem();
    // Initialised, so that its destructor takes the textures that the models name with it (without a
    // device they hold names and no texels).
    cResourceManager* resources = ZNEW cResourceManager();
    resources->Init();

    for (const std::string& model : NamesWithExtension(".z3dt"))
    {
        cAnimatedObject* object = ZNEW cAnimatedObject();
        object->LoadModel(1.0f, 0xFFFFFFFFu, model.c_str());
        delete object;
    }
    const std::vector<std::string> models = BinaryModels();
    for (const std::string& animation : NamesWithExtension(".zant"))
    {
        const std::string model = ModelOf(animation, models);
        if (model.empty())
            continue;
        cAnimatedObject* object = ZNEW cAnimatedObject();
        object->LoadModel(1.0f, 0xFFFFFFFFu, model.c_str());
        object->LoadAnimation(0, false, 1.0f, animation.c_str());
        delete object;
    }

    delete resources;
    delete fileSystem;
    int left = 0;
    for (const char* extension : {".z3dt", ".zant"})
    {
        for (const std::string& name : NamesWithExtension(extension))
        {
            std::fprintf(stderr, "convert_models: cannot convert 'Models/%s%s'\n", name.c_str(), extension);
            ++left;
        }
    }
    std::printf("convert_models: %d models and %d animations in %s/Data/Models\n",
                static_cast<int>(models.size()), static_cast<int>(NamesWithExtension(".zan").size()), argv[1]);
    return left == 0 ? 0 : 1;
}
