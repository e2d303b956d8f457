// Helpers for the interface tests: a handler that records every event as a line of text, items
// placed in interface units, and an input router over a list of top-level items that the test
// holds, fed through the window procedure as the game's window would feed it.
#pragma once

#include "engine/core/WinMain.h"
#include "engine/core/Zarn.h"
#include "engine/gui/EventHandler.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/InterfaceObject.h"
#include "platform/window/Message.h"

#include <cstdio>
#include <string>
#include <vector>

// Every event as "<sender> <code name> [a b] [param]", in the order reported.
class cEventRecorder : public cEventHandler
{
public:
    void OnEvent(cInterfaceObject* sender, int code, int /*userId*/, float a, float b,
                 cInterfaceObject* param) override
    {
        static const char* const names[] = {"move", "enter", "leave", "down", "up", "click", "doubleclick",
            "drag", "dragdrop", "drop", "wheel", "keydown", "keyup", "char"};
        std::string line = std::string(sender->GetName()) + " " + names[code];
        if (code == InterfaceEvent::Move || code == InterfaceEvent::Drag)
        {
            char values[64];
            std::snprintf(values, sizeof(values), " %g %g", a, b);
            line += values;
        }
        else if (code != InterfaceEvent::Enter && code != InterfaceEvent::Leave &&
                 code != InterfaceEvent::DoubleClick && code != InterfaceEvent::DragDrop &&
                 code != InterfaceEvent::Drop)
        {
            line += " " + std::to_string(static_cast<int>(a));
        }
        if (param != nullptr)
            line += std::string(" ") + static_cast<const char*>(param->GetName());
        events.push_back(line);
    }

    // The events since the last call, forgotten.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<std::string> events;
};

// An item that takes the mouse, named and placed, reporting to the recorder.
inline cInterfaceObject* MakeItem(const char* name, float x, float y, float w, float h, cEventHandler* handler)
{
    auto* item = new cInterfaceObject();
    item->SetName(name);
    item->SetRect(x, y, w, h);
    item->SetPassThrough(false);
    item->SetEventHandler(handler);
    return item;
}

// The window procedure's messages, as the message pump makes them.
inline platform::Message MouseMessage(platform::MessageKind kind, int x = 0, int y = 0, int button = 0)
{
    platform::Message message;
    message.kind = kind;
    message.x = x;
    message.y = y;
    message.button = button;
    return message;
}

// The input router over the test's own item list, 1600 units wide, on a window of 1600 x 1200 pixels
// (one pixel a unit), installed as the application's window input.
class cTestInput : public cInterfaceInput
{
public:
    cTestInput()
    {
        SetMouseMax(1600, 1200);
        app.windowInput = this;
        g_mainApp = &app;
    }
    ~cTestInput() override
    {
        g_mainApp = nullptr;
        for (cInterfaceObject* item : items)
            delete item;
    }

    void AcquireKeyboard() override {}

    // One frame of dt seconds with the keys of the fake keyboard (null: it cannot be read).
    void Frame(float dt = 0.02f) { UpdateInput(dt, keysReadable ? keys : nullptr); }
    void Send(const platform::Message& message) { WndProc(message); }
    void MoveTo(int x, int y) { Send(MouseMessage(platform::MessageKind::MouseMove, x, y)); }
    void Press(int button = 0) { Send(MouseMessage(platform::MessageKind::ButtonDown, 0, 0, button)); }
    void Release(int button = 0) { Send(MouseMessage(platform::MessageKind::ButtonUp, 0, 0, button)); }
    // A press and a release, then the frame that reports them.
    void Click()
    {
        Press();
        Release();
        Frame();
    }
    // Moves there and lets a frame route the move.
    void Hover(int x, int y)
    {
        MoveTo(x, y);
        Frame();
    }

    std::vector<cInterfaceObject*> items;
    unsigned char keys[256] = {};
    bool keysReadable = true;
    int refusals = 0;
    float width = 1600.0f;

protected:
    int GetItemCount() const override { return static_cast<int>(items.size()); }
    cInterfaceObject* GetItem(int i) const override { return items[static_cast<std::size_t>(i)]; }
    float GetInterfaceWidth() const override { return width; }
    void RunUpdate(float dt) override { Frame(dt); }
    void PlayRefusalSound() override { ++refusals; }

private:
    cZarn app;
};
