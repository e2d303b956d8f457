// The input side of the interface layer: what the window procedure hands in (the mouse in window
// pixels, presses and releases, wheel turns, characters) and the keyboard state read once a frame,
// turned into the events of the items: the item under the mouse (hovered), the item that took the
// last press (pressed), the item under the mouse at the last release (drop target), the item with the
// focus, or every top-level item. Presses and releases are stored as they come and reported in the
// next frame, so a press and a release between two frames still give down, up and click; a further
// press before that frame first has the earlier press's events reported.
//
// The interface layer (cInterface) is the one instance; it supplies the top-level items, the
// interface width and the mouse pointer, and runs UpdateInput in its frame. The layer keeps plain
// pointers to items; every item forgets itself here when it is deleted. Main thread only.
#pragma once

#include "base/Vector3.h"
#include "engine/core/WindowInput.h"

#include <cstdint>

class cInterfaceObject;

class cInterfaceInput : public cWindowInput
{
public:
    // A second press on the same item sooner than this gives a double click (seconds).
    static constexpr float DoubleClickTime = 0.5f;
    // A held button starts a drag once the mouse is further than this from the press (units).
    static constexpr float DragDistance = 10.0f;
    // The key index of Escape.
    static constexpr int KeyEscape = 1;

    // Becomes the instance that GetInstance returns.
    cInterfaceInput();
    ~cInterfaceInput() override;
    cInterfaceInput(const cInterfaceInput&) = delete;
    cInterfaceInput& operator=(const cInterfaceInput&) = delete;

    static cInterfaceInput* GetInstance();

    // From the window procedure. The mouse position is stored and routed in the next frame, or at the
    // next press or release when that comes first, so that a press goes where the pointer is.
    void OnMouseMove(int pixelX, int pixelY) override { SetMousePixel(pixelX, pixelY); }
    void MouseDown(int button) override;
    // A release of a button that is not held is ignored.
    void MouseUp(int button) override;
    // To the hovered item; nothing without one.
    void OnMouseWheel(int delta) override;
    // To the console while its input is open, else to the focus or every top-level item.
    void OnChar(int code) override;

    // The window position of the mouse, the low and high 16 bits of the message; routed as above.
    void SetMousePixel(int pixelX, int pixelY);
    // The window size by which positions are scaled.
    void SetMouseMax(int w, int h);

    // The input step of a frame of dt seconds: the key changes against keyState (256 bytes by key
    // index, 0x80 down; null when the keyboard could not be read, which reports no change), the
    // press clock, the stored mouse move, then the stored events of the pressed item.
    void UpdateInput(float dt, const std::uint8_t* keyState);
    void KeyDown(int key);
    void KeyUp(int key);

    // The item at the current mouse position: the focus item first, then the top-level items from
    // the last to the first. Without includeDisabled an item that is not enabled gives null (it hides
    // what lies under it without being hovered).
    cInterfaceObject* FindItemAt(bool includeDisabled);
    // Moves the focus and the items' focused flags.
    void SetFocus(cInterfaceObject* item);
    cInterfaceObject* GetFocus() const { return focus; }
    // The pressed item while a button is held, and also after the release until the frame that
    // reports it has told the item of the release; else null. So the item of a click whose press and
    // release both came between two frames still sees itself pressed as its press is reported.
    cInterfaceObject* GetPressedItem() const { return buttonHeld || upPending ? pressed : nullptr; }
    cInterfaceObject* GetHovered() const { return hovered; }
    cInterfaceObject* GetDropTarget() const { return dropTarget; }
    // Hovered, pressed and drop target forgotten (not the focus): owners call it before they delete
    // items that may be among them.
    void ClearInputItems();
    // Called by every item as it is deleted: each pointer to it is cleared, the focus included.
    void ForgetItem(const cInterfaceObject* item);
    // The current pixel position in interface units, and in window pixels.
    cVector3 GetMousePosition() const;
    int GetMouseX() const { return mouseX; }
    int GetMouseY() const { return mouseY; }
    float GetGuiMouseX() const { return guiMouseX; }
    float GetGuiMouseY() const { return guiMouseY; }
    int GetMouseMaxX() const { return mouseMaxX; }
    int GetMouseMaxY() const { return mouseMaxY; }
    bool IsKeyDown(int key) const { return keyDown[key & 0xFF]; }
    // The interface width in units.
    float GetWidth() const { return GetInterfaceWidth(); }

    // The point in the coordinates of the item's own corner: minus the corners of it and its
    // ancestor items.
    static void ToItemCoordinates(const cInterfaceObject* item, float* px, float* py);

protected:
    // The top-level entries in drawing order (the last is on top); GetItem gives null for an entry
    // that is not an interface item (a plain body drawn with the items), which takes no input.
    virtual int GetItemCount() const = 0;
    virtual cInterfaceObject* GetItem(int i) const = 0;
    // The interface width in units.
    virtual float GetInterfaceWidth() const = 0;
    // The whole frame step with no time; a press runs it first when a drop is still to be reported.
    virtual void RunUpdate(float dt) = 0;
    // "sfx/menu_wrong_01" for a press on an item that is not enabled.
    virtual void PlayRefusalSound();
    // The mouse pointer follows the mouse and shows whether a button is held; nothing here.
    virtual void OnPointerMoved(float /*guiX*/, float /*guiY*/) {}
    virtual void OnButtonHeldChanged(bool /*held*/) {}

    // Routes the mouse at (guiX, guiY): hover changes, the move to the hovered item, the drag test.
    void MouseMove(float guiX, float guiY);
    // Clears every stored event.
    void ClearPending();

private:
    // The bit of a button (0 left, 1 middle, 2 right) among the held buttons; 0 for others.
    static int ButtonBit(int button);
    // A stored mouse position not routed yet is routed now (MouseMove).
    void RouteWaitingMove();
    // Pixels to interface units along one axis; 0 while the window size is unknown.
    static float Scale(int pixel, float units, int pixels);
    void ReadKeys(const std::uint8_t* keyState);
    void DeliverPending();
    void MoveFocusToPressed();
    // Keys and characters without a focus go to every top-level item, the last first.
    template <typename tCall>
    void ToFocusOrAll(tCall call);

    std::int16_t mouseX = 512;
    std::int16_t mouseY = 384;
    int mouseMaxX = 1024;
    int mouseMaxY = 768;
    bool buttonHeld = false;
    // The buttons pressed and not yet released, one bit each.
    int heldButtons = 0;
    bool mouseMoved = false;
    bool downPending = false;
    int downButton = 0;
    bool upPending = false;
    int upButton = 0;
    bool clickPending = false;
    int clickButton = 0;
    bool doubleClickPending = false;
    float clock = 0.0f;
    float guiMouseX = 0.0f;
    float guiMouseY = 0.0f;
    bool dragging = false;
    bool dropPending = false;
    float pressX = 0.0f;
    float pressY = 0.0f;
    float lastDragX = 0.0f;
    float lastDragY = 0.0f;
    bool keyDown[256] = {};
    cInterfaceObject* hovered = nullptr;
    cInterfaceObject* pressed = nullptr;
    cInterfaceObject* dropTarget = nullptr;
    cInterfaceObject* focus = nullptr;

};
