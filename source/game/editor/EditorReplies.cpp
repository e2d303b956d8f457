// The editor's replies to the external editor: the handle tree, the creatable classes, the properties
// of the selection and the picture of the render target, each one named block through the engine's
// editor link. Text payloads are 8-bit lines ending in CR LF, without a terminating zero. A block is
// never cut: the link carries blocks larger than its Windows forebear's 131,008-byte payload whole.
#include "game/editor/Editor.h"

#include "engine/core/Zarn.h"
#include "engine/render/Material.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Texture.h"
#include "game/Game.h"
#include "game/editor/EditorObject.h"

#include <cstring>

namespace
{

const char* const LineEnd = "\r\n";
// Handles are named "EO_" followed by their entity's path.
const int HandlePrefixLength = 3;

void Send(const cString& name, const char* data, int size)
{
    if (g_app != nullptr)
        g_app->SendToEditor(name, data, size);
}

// Classes the external editor cannot place: they are the editor's and the world's own.
bool IsCreatable(const cString& className)
{
    return className != "PARTICLEHOLDER" && className != "MOUSERAYCAST" && className != "GRID" && className != "CAMERA";
}

} // namespace

void cEditor::SendTreeData()
{
    cString tree;
    for (const cEditorObject* handle : editorObjects)
    {
        tree += static_cast<const char*>(handle->GetName()) + HandlePrefixLength;
        tree += LineEnd;
    }
    Send("treedata", tree, tree.StrLen());
    // What the external editor holds is now the current tree.
    treeChanged = false;
}

void cEditor::SendEntityTypeList()
{
    if (world == nullptr)
        return;
    cString list;
    const cSearchList& prototypes = world->GetPrototypes();
    for (int i = 0; i < prototypes.GetCount(); ++i)
    {
        const cString& className = static_cast<cModule*>(prototypes.GetAt(i))->GetName();
        if (!IsCreatable(className))
            continue;
        list += className;
        list += LineEnd;
    }
    Send("entitytypelist", list, list.StrLen());
}

void cEditor::SendEntityProperties()
{
    if (g_resourceManager != nullptr)
        g_resourceManager->SendMaterialList();
    cModule* first = currentObject != nullptr ? static_cast<cModule*>(currentObject->GetTarget()) : world;
    if (first == nullptr)
        return;
    cString groups = PropertyGroup(first);
    if (first != world)
    {
        for (int i = 0; i < selection.GetCount(); ++i)
        {
            cBody* entity = static_cast<cEditorObject*>(selection.GetAt(i))->GetTarget();
            if (entity == first)
                continue;
            groups += "***";
            groups += LineEnd;
            groups += PropertyGroup(entity);
        }
    }
    Send("entityproperties", groups, groups.StrLen());
}

cString cEditor::PropertyGroup(cModule* entity) const
{
    cString group = entity == world ? world->GetName() : entity->GetPath(world, "/");
    group += LineEnd;
    group += entity->GetType();
    group += LineEnd;
    group += entity->GetPropertyScript();
    return group;
}

void cEditor::SendScreen()
{
    const cGame* game = cGame::GetGame();
    if (game != nullptr && game->GetFadeState() == cGame::fs_loading)
        return;
    cTexture* input = FindRenderTarget();
    if (input == nullptr)
        return;
    // Pixels set through the texture's planes (a clear by script) reach the device texture first.
    input->FlushChannelData();
    const cTextureImage* image = input->Lock(true);
    if (image == nullptr)
        return;
    cArray<char> pixels;
    PackRows(*image, &pixels);
    Send("image " + cString(image->width, 1) + " " + cString(image->height, 1), pixels.GetData(), pixels.GetCount());
    input->Unlock();
}

cTexture* cEditor::FindRenderTarget()
{
    cMaterial* material =
        g_resourceManager != nullptr ? g_resourceManager->GetMaterial("SYSTEM/RenderTarget", false) : nullptr;
    return material != nullptr ? material->FindLocalTexture("input") : nullptr;
}

void cEditor::KeepRenderTarget()
{
    if (cTexture* input = FindRenderTarget())
        input->SetPermanent();
}

void cEditor::PackRows(const cTextureImage& image, cArray<char>* bytes)
{
    const int rowBytes = image.width * image.bytesPerPixel;
    if (image.bits == nullptr || rowBytes <= 0 || image.height <= 0)
    {
        bytes->SetSize(0);
        return;
    }
    bytes->SetSize(rowBytes * image.height);
    const int pitch = image.pitch > rowBytes ? image.pitch : rowBytes;
    for (int row = 0; row < image.height; ++row)
        std::memcpy(bytes->GetData() + row * rowBytes, image.bits + row * pitch, rowBytes);
}
