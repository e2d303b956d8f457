// The resource manager's script commands, its constants and the editor's material list.
#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Zarn.h"
#include "engine/render/Material.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace
{

// Pairs a script word with the integer it stands for. RegisterCommands hands the pairs to the
// interpreter, and ReadWord later asks for them back by word.
struct cResourceWord
{
    const char* word;
    int value;
};

// Formats, kinds, channels and filters share one flat table, and the lookup goes by word alone. A
// word must therefore be unique across all four groups, and which group a value belongs to is
// judged only by the range that ReadWord's caller passes.
const cResourceWord ResourceWords[] = {
    {"a8", TextureFormat::A8},       {"argb32", TextureFormat::A8R8G8B8},
    {"normal", TextureKind::Normal}, {"mipmapped", TextureKind::Mipmapped},
    {"temporary", TextureKind::Temporary},
    {"a", TextureChannel::A},        {"r", TextureChannel::R},
    {"g", TextureChannel::G},        {"b", TextureChannel::B},
    {"c", TextureChannel::Color},    {"all", TextureChannel::All},
    {"off", CopyFilter::Off},        {"point", CopyFilter::Point},
    {"linear", CopyFilter::Linear},
};

// Arguments count from 0 after the command's own name: in "CopyTexture null null off" the filter
// is argument 2. The index is passed on unchecked, so ask only for arguments that the command's
// template in RegisterCommands has.
const char* ArgText(cCommand* command, int i)
{
    return command->GetArg(i)->GetText();
}
} // namespace

// The words after a command's name fix the argument positions that OnCommand and the Run methods
// read by number. Inserting or reordering one means changing those indexes too.
void cResourceManager::RegisterCommands()
{
    cInterpreter* interpreter = cInterpreter::GetInterpreter();
    // The commands are registered per type, not per object, so a second manager adds nothing. The
    // type must already be set when this runs, which is why the constructor assigns it first.
    if (interpreter == nullptr || interpreter->HasCommandsOf(type))
        return;
    interpreter->AddCommand(this, CommandCreateMaterial, "CreateMaterial null");
    interpreter->AddCommand(this, CommandLoadMaterial, "LoadMaterial null");
    interpreter->AddCommand(this, CommandDestroyMaterial, "DestroyMaterial null");
    interpreter->AddCommand(this, CommandDestroyAllMaterials, "DestroyAllMaterials");
    interpreter->AddCommand(this, CommandSpawn, "Spawn null null");
    interpreter->AddCommand(this, CommandDespawn, "Despawn null");
    interpreter->AddCommand(this, CommandDespawnAll, "DespawnAll");
    interpreter->AddCommand(this, CommandCreateTexture, "CreateTexture null 256 argb32 mipmapped 0");
    interpreter->AddCommand(this, CommandLoadTexture, "LoadTexture null mipmapped 0");
    interpreter->AddCommand(this, CommandDestroyTexture, "DestroyTexture null");
    interpreter->AddCommand(this, CommandDestroyAllTextures, "DestroyAllTextures");
    interpreter->AddCommand(this, CommandCopyTexture, "CopyTexture null null off");
    interpreter->AddCommand(this, CommandClearTexture, "ClearTexture null FF000000");
    interpreter->AddCommand(this, CommandCopyChannel, "CopyChannel null a null a off");
    interpreter->AddCommand(this, CommandClearChannel, "ClearChannel null a 0");
    // The constants follow the same early return as the commands, so the two are registered
    // together or not at all.
    for (const cResourceWord& word : ResourceWords)
        interpreter->AddConstant(this, word.value, word.word);
}

// Return values are dropped here: a script learns of a refused or failed command only through the
// log. An unknown id is ignored.
void cResourceManager::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandLoadMaterial:
        LoadMaterial(ArgText(command, 0));
        break;
    case CommandCreateMaterial:
        CreateMaterial(ArgText(command, 0));
        break;
    case CommandDestroyMaterial:
        // Without force, a material that model parts still use is kept and the refusal is logged.
        DestroyMaterialByName(ArgText(command, 0), false);
        break;
    case CommandDestroyAllMaterials:
        DestroyAllMaterials(false);
        break;
    case CommandCreateTexture:
        RunCreateTexture(command);
        break;
    case CommandLoadTexture:
        RunLoadTexture(command);
        break;
    case CommandCopyTexture:
        RunCopy(command, false);
        break;
    case CommandClearTexture:
    {
        // The guard spans both the lookup and the clear, so the texture cannot be deleted between
        // them.
        cGuard guard(*this);
        cTexture* texture = FindTextureForCommand(ArgText(command, 0));
        if (texture != nullptr)
            texture->Clear(command->GetArg(1)->GetInt());
        break;
    }
    case CommandDestroyTexture:
        DestroyTexture(ArgText(command, 0));
        break;
    case CommandDestroyAllTextures:
        DestroyAllTextures();
        break;
    case CommandSpawn:
        Spawn(ArgText(command, 0), ArgText(command, 1));
        break;
    case CommandDespawn:
        Despawn(ArgText(command, 0));
        break;
    case CommandDespawnAll:
        DespawnAll();
        break;
    case CommandCopyChannel:
        RunCopy(command, true);
        break;
    case CommandClearChannel:
        RunClearChannel(command);
        break;
    default:
        break;
    }
}

// The global limit counts only when it lies between 1 and MaxSize - 1. Zero, a negative value or
// anything larger yields MaxSize, so the result never exceeds what cTexture allows.
int cResourceManager::LargestTextureSize()
{
    return g_maxTextureSize > 0 && g_maxTextureSize < cTexture::MaxSize ? g_maxTextureSize : cTexture::MaxSize;
}

// Looks among registered textures only: with load false, GetTexture neither reads a file nor marks
// the texture as managed. The caller should hold a guard for as long as it uses the pointer.
cTexture* cResourceManager::FindTextureForCommand(const cString& textureName)
{
    cTexture* texture = GetTexture(textureName, false);
    if (texture == nullptr)
        Log("'Texture '" + textureName + "' not found. ", 3);
    return texture;
}

// The word of the argument as a constant of this type, which must lie in lowest..highest for its field.
bool cResourceManager::ReadWord(cCommand* command, int argument, int lowest, int highest, int* value,
                                const char* what)
{
    cInterpreter* interpreter = cInterpreter::GetInterpreter();
    const cString word = ArgText(command, argument);
    *value = interpreter != nullptr ? interpreter->FindConstant(this, word) : -1;
    // Both ends are included, and any number between them passes, so the constants of a group must
    // stay contiguous. On failure *value still holds the rejected number, so callers must give up
    // when this returns false.
    if (*value >= lowest && *value <= highest)
        return true;
    // Argument 0 is reported as the texture's name, so this helper suits only commands whose first
    // argument names the texture.
    Log(cString("Cannot ") + what + " texture '" + ArgText(command, 0) + "'. Invalid argument '" + word + "'.", 3);
    return false;
}

void cResourceManager::RunCreateTexture(cCommand* command)
{
    const float size = command->GetArg(1)->GetFloat();
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // The upper bound allows for the truncation below: with a limit of 1024, 1024.9 passes and
    // becomes 1024, while 1025 is refused. Checking before the cast also keeps huge values from
    // overflowing the int.
    if (!(size >= 1.0f && size < static_cast<float>(LargestTextureSize()) + 1.0f))
    {
        Log(cString("Cannot create texture '") + ArgText(command, 0) + "'. Invalid size '" + ArgText(command, 1) +
                "'.",
            3);
        return;
    }
    int format = 0;
    int kind = 0;
    // The || stops at the first bad word, so one command logs at most one invalid argument.
    if (!ReadWord(command, 2, TextureFormat::A8, TextureFormat::A8R8G8B8, &format, "create") ||
        !ReadWord(command, 3, TextureKind::Normal, TextureKind::Temporary, &kind, "create"))
        return;
    // One size argument serves as both width and height, so scripts can create only square
    // textures.
    const int side = static_cast<int>(size);
    CreateTexture(ArgText(command, 0), side, side, format, kind, command->GetArg(4)->GetFloat() != 0.0f);
}

void cResourceManager::RunLoadTexture(cCommand* command)
{
    int kind = 0;
    if (!ReadWord(command, 1, TextureKind::Normal, TextureKind::Temporary, &kind, "load"))
        return;
    // The one argument is both the registry name and the file to load. A texture already
    // registered under that name is replaced, unless it belongs to a material.
    LoadTexture(ArgText(command, 0), ArgText(command, 0), kind, command->GetArg(2)->GetFloat() != 0.0f);
}

// "CopyTexture" (all channels) and "CopyChannel" (the channels named).
void cResourceManager::RunCopy(cCommand* command, bool channels)
{
    // Held until the copy is done, so that neither texture can be deleted while the other is
    // looked up or read.
    cGuard guard(*this);
    // The destination comes first in both commands. CopyChannel puts a channel after each texture,
    // which moves the source from argument 1 to 2 and the filter from 2 to 4.
    const int sourceArgument = channels ? 2 : 1;
    cTexture* destination = FindTextureForCommand(ArgText(command, 0));
    // Both lookups run before either result is tested, so two missing textures give two log
    // messages.
    cTexture* source = FindTextureForCommand(ArgText(command, sourceArgument));
    if (destination == nullptr || source == nullptr)
        return;
    int sourceChannel = TextureChannel::All;
    int destinationChannel = TextureChannel::All;
    int filter = 0;
    if (channels && (!ReadWord(command, 1, TextureChannel::A, TextureChannel::All, &destinationChannel, "copy") ||
                     !ReadWord(command, 3, TextureChannel::A, TextureChannel::All, &sourceChannel, "copy")))
        return;
    if (!ReadWord(command, channels ? 4 : 2, CopyFilter::Off, CopyFilter::Linear, &filter, "copy"))
        return;
    // CopyFrom takes the source channel before the destination channel, the reverse of the order
    // in the script command.
    destination->CopyFrom(source, sourceChannel, destinationChannel, filter);
}

void cResourceManager::RunClearChannel(cCommand* command)
{
    cGuard guard(*this);
    cTexture* texture = FindTextureForCommand(ArgText(command, 0));
    int channel = 0;
    // A missing texture ends the test before the channel word is read, so only the first problem
    // is logged.
    if (texture == nullptr || !ReadWord(command, 1, TextureChannel::A, TextureChannel::All, &channel, "clear"))
        return;
    texture->ClearChannel(channel, command->GetArg(2)->GetFloat());
}

// The line break follows the last name too: materials "a" and "b" give "a\r\nb\r\n". An empty
// registry gives an empty string.
cString cResourceManager::GetMaterialList()
{
    cGuard guard(*this);
    cString list;
    for (int i = 0; i < materials.GetCount(); ++i)
    {
        list += materials.GetAt(i)->GetName();
        list += "\r\n";
    }
    return list;
}

void cResourceManager::SendMaterialList()
{
    // The list is a copy made under the registry lock, which is free again before the editor is
    // called.
    const cString list = GetMaterialList();
    if (g_app != nullptr)
        g_app->SendToEditor("materiallist", list, list.StrLen());
}

// No generator class is ever registered, so every class is missing and nothing is made.
cModule* cResourceManager::Spawn(const cString&, const cString& className)
{
    Log("ResourceManager: Cannot spawn generator. Generator class '" + className + "' not found.", 3);
    return nullptr;
}

// An unknown name is passed over without a log message.
void cResourceManager::Despawn(const cString& generatorName)
{
    cModule* generator = static_cast<cModule*>(spawnedGenerators.Find(generatorName));
    if (generator != nullptr)
        RemoveGenerator(generator);
}

void cResourceManager::DespawnAll()
{
    // Ends because RemoveGenerator takes the entry out of the list; going from the back leaves the
    // other entries in place.
    while (spawnedGenerators.GetCount() > 0)
        RemoveGenerator(static_cast<cModule*>(spawnedGenerators.GetAt(spawnedGenerators.GetCount() - 1)));
}

void cResourceManager::RemoveGenerator(cModule* generator)
{
    // The child list and the registry must both drop the pointer before the delete. Generators are
    // deleted on the spot and do not go through the Doom queue.
    RemoveChild(generator);
    spawnedGenerators.Remove(generator);
    delete generator;
}
