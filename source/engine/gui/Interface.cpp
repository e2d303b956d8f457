// The interface layer's set-up, frame, item list, commands and keyboard.
#include "engine/gui/Interface.h"

#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Zarn.h"
#include "engine/gui/Fader.h"
#include "engine/gui/Font.h"
#include "engine/gui/MousePointer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "platform/input/Keyboard.h"

namespace
{

// Builds and tears down the layer that holds the interface's items, and feeds commands and the
// keyboard into the input routing inherited from cInterfaceInput. A top-level item is registered
// twice, as a child module and as a body, so adding, removing and releasing have to deal with both
// lists. Each frame reads the keyboard, routes the input and then steps the items. The layer also
// owns its fonts and the keyboard device, which Init makes and Release deletes.
cInterface* g_interface = nullptr;

const char* const CursorReleased = "GUI/gizmos/cursor_v1_a";
const char* const CursorHeld = "GUI/gizmos/cursor_v1_b";

} // namespace

cInterface::cInterface()
{
    // Has to be set before RegisterCommands, which looks up existing commands by this type.
    type = "INTERFACE";
    SetName("Interface");
    SetKey(5000);
    SetGui(true);
    SetUpdateBodies();
    RegisterCommands();
    g_interface = this;
}

cInterface::~cInterface()
{
    Release();
    // A layer made later has already put itself here, and its pointer must survive the end of this
    // one.
    if (g_interface == this)
        g_interface = nullptr;
}

cInterface* cInterface::GetInstance()
{
    return g_interface;
}

void cInterface::RegisterCommands()
{
    // Commands are looked up by type, so a second layer finds them present and adds none.
    if (g_interpreter == nullptr || g_interpreter->HasCommandsOf(type))
        return;
    g_interpreter->AddCommand(this, CommandMouseMove, "mousemove 0 0");
    g_interpreter->AddCommand(this, CommandMouseMax, "mousemax 1280 1024");
    g_interpreter->AddCommand(this, CommandMouseDown, "mousedown 1");
    g_interpreter->AddCommand(this, CommandMouseUp, "mouseup 1");
    g_interpreter->AddCommand(this, CommandMouseWheel, "mousewheel 120");
}

void cInterface::OnCommand(cCommand* command)
{
    // Arguments arrive as floats and lose their fraction: 12.9 becomes 12.
    const auto argument = [command](int i) { return static_cast<int>(command->GetArg(i)->GetFloat()); };
    switch (command->GetId())
    {
    case CommandMouseMove:
        SetMousePixel(argument(0), argument(1));
        break;
    case CommandMouseMax:
        SetMouseMax(argument(0), argument(1));
        break;
    case CommandMouseDown:
        MouseDown(argument(0));
        break;
    case CommandMouseUp:
        MouseUp(argument(0));
        break;
    case CommandMouseWheel:
        OnMouseWheel(argument(0));
        break;
    default:
        break;
    }
}

cFader* cInterface::MakeFader(const char* faderName, int key)
{
    cFader* fader = ZNEW cFader();
    // Loading leaves the fader inactive, so it stays unseen until it is shown or starts a fade.
    fader->LoadResources();
    fader->SetName(faderName);
    fader->SetKey(key);
    AddItem(fader);
    return fader;
}

void cInterface::Init()
{
    if (initialized)
        return;
    renderer = cRenderer::GetRenderer();
    SetOrtho(GetWidth(), InterfaceHeight, 0.0f, 0.0f);
    if (renderer != nullptr)
        renderer->AddLayer(this);

    topFader = MakeFader("TopFader", 6000);
    middleFader = MakeFader("MiddleFader", 3000);
    bottomFader = MakeFader("BottomFader", 0);
    // The first frames come up from black.
    topFader->Show();
    // Replaces the state and rate that Show has set but keeps its level of 1, so the screen clears
    // at 0.5 a second. Without Show the level would start at 0 and the fade would end at the first
    // update.
    topFader->FadeOut(2.0f);

    mousePointer = ZNEW cMousePointer();
    mousePointer->LoadResources();
    AddItem(mousePointer);
    mousePointer->SetTexture(CursorReleased);

    // The keyboard of the game's window, read only while that window has the focus.
    keyboard = ZNEW platform::cKeyboard(g_hWnd);
    keyboard->Acquire();

    LoadFont("system");
    LoadFont("menufont_01");
    // The items were appended with the top fader first. Sorting puts the bottom fader (0) first
    // and the top fader (6000) last, and hit tests walk the list from its end, so higher keys are
    // asked first.
    SortItems();
    initialized = true;
}

void cInterface::Release()
{
    if (!initialized)
        return;
    // A deleted body leaves the layers' lists by itself, so the walk goes over a copy.
    cArray<cBody*> items;
    for (int i = 0; i < GetBodyCount(); ++i)
        items.Add(GetBody(i));
    ClearBodies();
    for (int i = 0; i < items.GetCount(); ++i)
    {
        cBody* item = items[i];
        // The subtree goes first, while its parent still exists.
        item->DeleteChildren();
        // Plain bodies of the layer (made by CreateBody) were never its children.
        if (item->GetParent() == this)
            RemoveChild(item);
        // Deleted here, so no longer the layer's to delete, with or without a renderer to say so.
        ForgetBody(item);
        delete item;
    }
    // The loop above has deleted these items along with the others, so only the pointers are left
    // to clear.
    topFader = middleFader = bottomFader = nullptr;
    mousePointer = nullptr;
    for (int i = 0; i < fonts.GetCount(); ++i)
        delete fonts[i];
    fonts.Clear();
    if (keyboard != nullptr)
    {
        keyboard->Unacquire();
        delete keyboard;
        keyboard = nullptr;
    }
    released = true;
    // Makes a second call, such as the destructor's after an explicit Release, return at once.
    initialized = false;
}

void cInterface::Update(float dt)
{
    if (mousePointer != nullptr)
    {
        const cZarn* app = cZarn::GetApp();
        // Without an application object the pointer is shown.
        mousePointer->SetActive(app == nullptr || app->customCursors);
    }
    std::uint8_t keys[256];
    bool keysRead = keyboard != nullptr && keyboard->GetState(keys);
    // The application gets the keys together with whether they were read, and its answer decides
    // whether they are used.
    if (cZarn* app = cZarn::GetApp())
        keysRead = app->TakeKeys(keys, keysRead);
    // Null means that nothing is known about the keys this frame: a key that was down stays down
    // and no release is reported. Input goes before the layer's update, so the items step with
    // this frame's events already delivered.
    UpdateInput(dt, keysRead ? keys : nullptr);
    cLayer::Update(dt);
}

void cInterface::OnPointerMoved(float guiX, float guiY)
{
    // The mouse can be routed while the layer has no pointer item, before Init or after Release.
    if (mousePointer == nullptr)
        return;
    mousePointer->SetRect(guiX, guiY, 0.0f, 0.0f);
}

void cInterface::OnButtonHeldChanged(bool held)
{
    if (mousePointer != nullptr)
        mousePointer->SetTexture(held ? CursorHeld : CursorReleased);
}

cFont* cInterface::LoadFont(const cString& fontName)
{
    cFont* font = ZNEW cFont();
    if (!font->Load(fontName))
    {
        delete font;
        return nullptr;
    }
    fonts.Add(font);
    return font;
}

cFont* cInterface::GetFont(const cString& fontName, bool load)
{
    // The first match wins, so a font loaded twice under one name is found as its earlier entry.
    for (int i = 0; i < fonts.GetCount(); ++i)
    {
        if (fonts[i]->GetName() == fontName)
            return fonts[i];
    }
    if (load)
    {
        LoadFont(fontName);
        // Searching again without loading limits this to one further call.
        return GetFont(fontName, false);
    }
    // After Init the first font is "system", which therefore stands in for unknown names.
    return fonts.GetCount() > 0 ? fonts[0] : nullptr;
}

void cInterface::AddItem(cInterfaceObject* item)
{
    AttachChild(item);
    AddBody(item);
}

void cInterface::RemoveItem(cInterfaceObject* item)
{
    // Both registrations end here; the item itself lives on and is the caller's to delete or add
    // again.
    RemoveChild(item);
    RemoveBody(item);
}

void cInterface::SortItems()
{
    // The bodies are copied before the list is cleared and then added back in key order; the child
    // modules keep their own order. The cast back to cBody holds because every entry came from
    // GetBody.
    cArray<cSortable*> items;
    for (int i = 0; i < GetBodyCount(); ++i)
        items.Add(GetBody(i));
    items.Sort();
    ClearBodies();
    for (int i = 0; i < items.GetCount(); ++i)
        AddBody(static_cast<cBody*>(items[i]));
}

void cInterface::AcquireKeyboard()
{
    if (keyboard != nullptr)
        keyboard->Acquire();
}

int cInterface::GetItemCount() const
{
    return GetBodyCount();
}

cInterfaceObject* cInterface::GetItem(int i) const
{
    // The layer also draws plain bodies among its items (the load screen's full-screen picture);
    // they take no part in hit tests and key routing.
    return dynamic_cast<cInterfaceObject*>(GetBody(i));
}

float cInterface::GetInterfaceWidth() const
{
    // Before Init the layer has no renderer of its own and asks for the global one. With neither,
    // the width is 0, which also puts the mouse at x = 0.
    const cRenderer* screenRenderer = renderer != nullptr ? renderer : cRenderer::GetRenderer();
    return screenRenderer != nullptr ? static_cast<float>(screenRenderer->GetGuiWidth()) : 0.0f;
}
