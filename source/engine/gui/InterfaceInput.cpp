// The routing rules of the interface's input: stored presses and releases reported in the next frame,
// clicks, double clicks, drags and drops, hovering, the focus, and the keys and characters, which the
// console's open input takes first.
#include "engine/gui/InterfaceInput.h"

#include "engine/core/Console.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/InterfaceObject.h"

namespace
{

cInterfaceInput* g_interfaceInput = nullptr;

} // namespace

cInterfaceInput::cInterfaceInput()
{
    g_interfaceInput = this;
}

cInterfaceInput::~cInterfaceInput()
{
    if (g_interfaceInput == this)
        g_interfaceInput = nullptr;
}

cInterfaceInput* cInterfaceInput::GetInstance()
{
    return g_interfaceInput;
}

void cInterfaceInput::SetMousePixel(int pixelX, int pixelY)
{
    mouseX = static_cast<std::int16_t>(pixelX);
    mouseY = static_cast<std::int16_t>(pixelY);
    mouseMoved = true;
}

void cInterfaceInput::SetMouseMax(int w, int h)
{
    mouseMaxX = w;
    mouseMaxY = h;
}

float cInterfaceInput::Scale(int pixel, float units, int pixels)
{
    // Before the screen's size is known (a screen that failed to open) the mouse stays at 0 rather
    // than at a position that is no number, which every hit test would take for inside.
    if (pixels == 0)
        return 0.0f;
    return units * static_cast<float>(pixel) / static_cast<float>(pixels);
}

cVector3 cInterfaceInput::GetMousePosition() const
{
    return cVector3(Scale(mouseX, GetInterfaceWidth(), mouseMaxX), Scale(mouseY, InterfaceHeight, mouseMaxY), 0.0f);
}

void cInterfaceInput::UpdateInput(float dt, const std::uint8_t* keyState)
{
    ReadKeys(keyState);
    clock += dt;
    RouteWaitingMove();
    if (pressed != nullptr)
        DeliverPending();
    else
        ClearPending();
}

void cInterfaceInput::RouteWaitingMove()
{
    if (!mouseMoved)
        return;
    mouseMoved = false;
    const cVector3 position = GetMousePosition();
    MouseMove(position.x, position.y);
}

void cInterfaceInput::ReadKeys(const std::uint8_t* keyState)
{
    // A frame whose keyboard could not be read (no device, the window without the focus) knows
    // nothing new about the keys.
    if (keyState == nullptr)
        return;
    for (int key = 0; key < 256; ++key)
    {
        const bool down = keyState[key] == 0x80;
        if (keyDown[key] && !down)
        {
            keyDown[key] = false;
            KeyUp(key);
        }
        else if (!keyDown[key] && down)
        {
            keyDown[key] = true;
            KeyDown(key);
        }
    }
}

void cInterfaceInput::DeliverPending()
{
    // Each report may delete items; a deleted pressed item is forgotten and ends the delivery.
    if (downPending)
    {
        downPending = false;
        pressed->OnMouseDown(downButton);
    }
    if (upPending && pressed != nullptr)
    {
        upPending = false;
        pressed->OnMouseUp(upButton);
    }
    if (doubleClickPending && pressed != nullptr)
    {
        doubleClickPending = false;
        clickPending = false;
        dragging = false;
        dropPending = false;
        pressed->OnDoubleClick();
    }
    else if (clickPending && pressed != nullptr)
    {
        clickPending = false;
        pressed->OnClick(clickButton);
        if (pressed != nullptr)
            MoveFocusToPressed();
    }
    if (dragging && pressed != nullptr)
    {
        dragging = false;
        pressed->OnDrag(guiMouseX - lastDragX, guiMouseY - lastDragY);
        lastDragX = guiMouseX;
        lastDragY = guiMouseY;
    }
    if (dropPending && pressed != nullptr)
    {
        dropPending = false;
        if (hovered != nullptr)
            hovered->OnDragDrop(pressed);
        if (dropTarget != nullptr && pressed != nullptr)
            dropTarget->OnDrop(pressed);
    }
    if (pressed == nullptr)
        ClearPending();
}

void cInterfaceInput::MoveFocusToPressed()
{
    if (focus != nullptr && focus != pressed)
    {
        focus->SetFocusedFlag(false);
        focus = nullptr;
    }
    if (pressed->IsFocusable())
    {
        pressed->SetFocusedFlag(true);
        SetFocus(pressed);
    }
}

void cInterfaceInput::ClearPending()
{
    downPending = false;
    upPending = false;
    clickPending = false;
    doubleClickPending = false;
    dragging = false;
    dropPending = false;
}

void cInterfaceInput::ToItemCoordinates(const cInterfaceObject* item, float* px, float* py)
{
    for (; item != nullptr; item = item->GetParentItem())
    {
        *px -= item->GetX();
        *py -= item->GetY();
    }
}

void cInterfaceInput::MouseMove(float guiX, float guiY)
{
    guiMouseX = guiX;
    guiMouseY = guiY;
    OnPointerMoved(guiX, guiY);

    cInterfaceObject* item = FindItemAt(false);
    if (item != hovered)
    {
        cInterfaceObject* left = hovered;
        hovered = item;
        if (left != nullptr)
            left->OnMouseLeave();
        // The leave report may have deleted the new item, which then is no longer hovered.
        if (hovered != nullptr && hovered == item)
            hovered->OnMouseEnter();
    }
    if (hovered != nullptr)
    {
        float localX = guiX;
        float localY = guiY;
        ToItemCoordinates(hovered, &localX, &localY);
        hovered->OnMouseMove(localX, localY);
    }
    if (pressed != nullptr && buttonHeld)
    {
        const float dx = guiX - pressX;
        const float dy = guiY - pressY;
        if (dx * dx + dy * dy > DragDistance * DragDistance)
            dragging = true;
    }
}

cInterfaceObject* cInterfaceInput::FindItemAt(bool includeDisabled)
{
    cInterfaceObject* result = nullptr;
    if (focus != nullptr)
    {
        // The focus item is asked in its parent's coordinates, as its hit test expects.
        float px = guiMouseX;
        float py = guiMouseY;
        ToItemCoordinates(focus->GetParentItem(), &px, &py);
        result = focus->HitTest(px, py);
    }
    for (int i = GetItemCount() - 1; result == nullptr && i >= 0; --i)
    {
        if (cInterfaceObject* item = GetItem(i))
            result = item->HitTest(guiMouseX, guiMouseY);
    }
    if (!includeDisabled && result != nullptr && !result->GetEnabled())
        result = nullptr;
    return result;
}

void cInterfaceInput::MouseDown(int button)
{
    // Events of the previous press that no frame has reported yet (its down, its release, a release
    // on another item) go to the previous pressed item before this press replaces them, so two
    // clicks between the same two frames are both reported.
    if (dropPending || downPending || upPending)
        RunUpdate(0.0f);
    // A press that comes with a jump of the pointer (a tablet, a remote desktop, a fast flick) before
    // any frame has routed the jump goes where the pointer is now.
    RouteWaitingMove();
    cInterfaceObject* item = FindItemAt(true);
    downPending = true;
    downButton = button;
    pressX = lastDragX = guiMouseX;
    pressY = lastDragY = guiMouseY;
    if (item == pressed && clock < DoubleClickTime)
        doubleClickPending = true;
    clock = 0.0f;
    if (item != nullptr && item->GetEnabled())
    {
        pressed = item;
    }
    else
    {
        pressed = nullptr;
        if (item != nullptr)
            PlayRefusalSound();
    }
    heldButtons |= ButtonBit(button);
    buttonHeld = true;
    OnButtonHeldChanged(true);
}

int cInterfaceInput::ButtonBit(int button)
{
    return button >= 0 && button < 3 ? 1 << button : 0;
}

void cInterfaceInput::MouseUp(int button)
{
    // A release of a button that is not held (the window procedure releases the right button
    // whenever the pointer leaves the window; a press may have happened outside it) would otherwise
    // click the item of the last press again.
    if ((heldButtons & ButtonBit(button)) == 0)
        return;
    heldButtons &= ~ButtonBit(button);
    RouteWaitingMove();
    cInterfaceObject* item = FindItemAt(false);
    upPending = true;
    upButton = button;
    clickButton = button;
    if (item == pressed)
        clickPending = true;
    dropTarget = item;
    if (item != nullptr && pressed != nullptr && item != pressed)
        dropPending = true;
    buttonHeld = false;
    OnButtonHeldChanged(false);
}

void cInterfaceInput::PlayRefusalSound()
{
    if (g_soundManager != nullptr)
        g_soundManager->PlaySound("sfx/menu_wrong_01", 0.6f, 0.0f, 1.0f, false);
}

void cInterfaceInput::OnMouseWheel(int delta)
{
    if (hovered != nullptr)
        hovered->OnMouseWheel(static_cast<std::int16_t>(delta));
}

template <typename tCall>
void cInterfaceInput::ToFocusOrAll(tCall call)
{
    if (focus != nullptr)
    {
        call(focus);
        return;
    }
    // A report may take items out of the list; the walk goes on with those that remain.
    for (int i = GetItemCount() - 1; i >= 0; --i)
    {
        cInterfaceObject* item = i < GetItemCount() ? GetItem(i) : nullptr;
        if (item != nullptr)
            call(item);
    }
}

void cInterfaceInput::KeyDown(int key)
{
    cConsole* console = g_console;
    const bool consoleOpen = console != nullptr && console->IsInputActive();
    if (consoleOpen)
    {
        if (key == KeyEscape)
            console->CloseInput();
        return;
    }
    ToFocusOrAll([key](cInterfaceObject* item) { item->OnKeyDown(key); });
}

void cInterfaceInput::KeyUp(int key)
{
    if (g_console != nullptr && g_console->IsInputActive())
        return;
    ToFocusOrAll([key](cInterfaceObject* item) { item->OnKeyUp(key); });
}

void cInterfaceInput::OnChar(int code)
{
    if (g_console != nullptr && g_console->IsInputActive())
    {
        g_console->OnKey(static_cast<char>(code));
        return;
    }
    ToFocusOrAll([code](cInterfaceObject* item) { item->OnChar(code); });
}

void cInterfaceInput::SetFocus(cInterfaceObject* item)
{
    if (focus != nullptr && focus != item && focus->IsFocused())
        focus->SetFocusedFlag(false);
    focus = item;
    if (item != nullptr && !item->IsFocused())
        item->SetFocusedFlag(true);
}

void cInterfaceInput::ClearInputItems()
{
    hovered = nullptr;
    pressed = nullptr;
    dropTarget = nullptr;
}

void cInterfaceInput::ForgetItem(const cInterfaceObject* item)
{
    if (hovered == item)
        hovered = nullptr;
    if (pressed == item)
        pressed = nullptr;
    if (dropTarget == item)
        dropTarget = nullptr;
    if (focus == item)
        focus = nullptr;
}
