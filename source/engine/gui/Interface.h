// The interface layer: the one layer that holds every menu, HUD element, text and cursor drawn flat
// over the 3D scene, and the place where mouse and keyboard input enter the interface. It is a layer
// whose item trees the renderer draws parents first; its top-level items are its bodies, kept in
// ascending order of their keys ("BottomFader" 0, default items 1000, "MiddleFader" 3000, the console
// view 3500, the mouse pointer 4000, "TopFader" 6000), each also a child module of the layer. It owns
// the three faders, the mouse pointer, the fonts and the keyboard device, reads the keyboard once a
// frame, and routes the window's input to the items (cInterfaceInput). A plain body given to it with
// CreateBody (the load screen's full-screen picture) is drawn among the items by its key and deleted
// with them, but takes no part in hit tests and key routing.
//
// Its commands feed the mouse as the window does ("mousemove", "mousemax", "mousedown", "mouseup",
// "mousewheel").
//
// The application makes the one interface layer after the renderer, calls Init and sets the mouse
// range to the screen size, and deletes it at shut-down and on "reset". Main thread only.
#pragma once

#include "base/Array.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/render/Layer.h"

#include <memory>

class cFader;
class cFont;
class cMousePointer;
class cRenderer;

namespace platform
{
class cKeyboard;
} // namespace platform

class cInterface : public cLayer, public cInterfaceInput
{
public:
    // The layer's commands' numbers.
    enum eCommand
    {
        CommandMouseMove = 0,
        CommandMouseMax = 1,
        CommandMouseDown = 2,
        CommandMouseUp = 3,
        CommandMouseWheel = 4
    };

    // Named "Interface", type "INTERFACE", key 5000, drawn as an item tree and stepping its items;
    // registers its commands.
    cInterface();
    // Release.
    ~cInterface() override;

    static cInterface* GetInstance();

    // Once: the orthographic projection, the layer in the renderer's list, the faders ("TopFader"
    // shown and fading out over 2 s), the mouse pointer, the keyboard, the fonts "system" and
    // "menufont_01", the sorted items.
    void Init();
    // Once: every top-level item deleted with its subtree, every font, the keyboard let go.
    void Release();
    // The frame: the pointer shown while custom cursors are on, keys, mouse and stored events, then
    // the items' update and transform.
    void Update(float dt) override;
    void OnCommand(cCommand* command) override;

    // Makes the item a top-level item (appended, not sorted).
    void AddItem(cInterfaceObject* item);
    // Takes the item out of the layer without deleting it.
    void RemoveItem(cInterfaceObject* item);
    // The top-level items in ascending key order.
    void SortItems();

    // Takes the keyboard again; nothing without a keyboard device.
    void AcquireKeyboard() override;
    bool HasKeyboard() const { return keyboard != nullptr; }

    // A font loaded and listed; a font whose files are missing is listed all the same.
    cFont* LoadFont(const cString& fontName);
    // The listed font of that name; when none, with load the font loaded, else the first font
    // listed (null while there is none).
    cFont* GetFont(const cString& fontName, bool load);

    cMousePointer* GetMousePointer() const { return mousePointer; }
    cFader* GetTopFader() const { return topFader; }
    cFader* GetMiddleFader() const { return middleFader; }
    cFader* GetBottomFader() const { return bottomFader; }
    bool IsInitialized() const { return initialized; }

protected:
    int GetItemCount() const override;
    cInterfaceObject* GetItem(int i) const override;
    float GetInterfaceWidth() const override;
    void RunUpdate(float dt) override { Update(dt); }
    // The pointer at the mouse, with the held cursor while a button is held.
    void OnPointerMoved(float guiX, float guiY) override;
    void OnButtonHeldChanged(bool held) override;

private:
    cFader* MakeFader(const char* faderName, int key);
    void RegisterCommands();

    bool initialized = false;
    bool released = false;
    cRenderer* renderer = nullptr;
    cFader* topFader = nullptr;
    cFader* middleFader = nullptr;
    cFader* bottomFader = nullptr;
    cMousePointer* mousePointer = nullptr;
    cArray<cFont*> fonts;
    platform::cKeyboard* keyboard = nullptr;
};
