// The receiving side of interface events. Every input operation of an interface item ends by
// reporting one of the codes below to the item's handler, with the item's user id and up to two
// values; the game's screens, world and editor module take this class as a further base.
#pragma once

class cInterfaceObject;

// The event codes an item reports, with what a and b carry.
namespace InterfaceEvent
{
enum : int
{
    Move = 0,        // a, b: the mouse position relative to the item's corner
    Enter = 1,
    Leave = 2,
    Down = 3,        // a: the button (0 left, 1 middle, 2 right)
    Up = 4,          // a: the button; sent to the item that took the press
    Click = 5,       // a: the button
    DoubleClick = 6,
    Drag = 7,        // a, b: the mouse movement since the last drag step
    DragDrop = 8,    // param: the pressed item; sent to the hovered item
    Drop = 9,        // param: the pressed item; sent to the item under the mouse at the release
    Wheel = 10,      // a: the signed wheel amount, 120 a notch
    KeyDown = 11,    // a: the key index (0 to 255)
    KeyUp = 12,      // a: the key index
    Char = 13        // a: the character code
};
}

class cEventHandler
{
public:
    virtual ~cEventHandler() = default;
    // One event of sender; userId is the sender's user id at the time of the event.
    virtual void OnEvent(cInterfaceObject* /*sender*/, int /*code*/, int /*userId*/, float /*a*/, float /*b*/,
                         cInterfaceObject* /*param*/)
    {
    }
};
