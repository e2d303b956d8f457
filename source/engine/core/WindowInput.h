// What the window procedure hands to the interface layer: the pointer in window pixels, presses and
// releases of the buttons (0 left, 1 middle, 2 right), wheel turns (120 a notch) and typed characters
// (UTF-16 units; Backspace, Tab, Return and Escape arrive as 8, 9, 13 and 27), and a request to take
// the keyboard again whenever the window's activation changes. The interface layer is the receiver;
// the application keeps it as its windowInput while the layer exists (cZarn::windowInput). Main
// thread only, between frames.
#pragma once

class cWindowInput
{
public:
    virtual ~cWindowInput() = default;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void MouseDown(int button) = 0;
    virtual void MouseUp(int button) = 0;
    virtual void OnMouseWheel(int delta) = 0;
    virtual void OnChar(int character) = 0;
    // Takes the keyboard device again, when the layer has one.
    virtual void AcquireKeyboard() = 0;
};
