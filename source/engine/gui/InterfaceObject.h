// The base of every interface item: texts, panels, image panels, buttons, faders, the console view,
// the mouse pointer and the game's screens. An item is a body in the item tree of the interface
// layer: it draws through the models attached to it and is stepped and transformed by the layer each
// frame. On top of the body it keeps a rectangle in interface units (relative to its parent item's
// corner, y downward), the flags that decide how it takes part in input, an eased move animation,
// two tooltip lines, and an event handler with a user id to which every input operation reports.
//
// Setters only store and mark the item dirty; Refresh, where widgets rebuild their models, runs at
// most once a frame from UpdateTransform. Main thread only.
#pragma once

#include "base/String.h"
#include "engine/gui/EventHandler.h"
#include "engine/scene/Body.h"

#include <cstdint>

// The interface is this many units high, whatever the screen.
constexpr float InterfaceHeight = 1200.0f;

class cInterfaceObject : public cBody
{
public:
    // The property numbers of "IPosition" (x, y) and "Size" (width, height).
    enum ePropertyId
    {
        PropertyIPosition = 100,
        PropertySize = 101
    };

    // Type "INTERFACEOBJECT", named "InterfaceObject0000", key 1000, as wide as the interface and
    // 1200 high, drawn solid; registers its properties.
    cInterfaceObject();
    // Lets the interface layer forget the item, deletes the models it built, then the body part
    // deletes the children.
    ~cInterfaceObject() override;

    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Items take every command and do nothing with it.
    void OnCommand(cCommand* command) override;
    // The move animation, then the body's update.
    void Update(float step, float frameTime) override;
    // Refresh when dirty, the position into the local matrix (unless the owner places the item
    // itself), then the body's transform.
    void UpdateTransform(const cMatrix4& parent, bool queue) override;

    virtual void RegisterCommands() {}
    virtual void RegisterProperties();
    // Items that build models build them here, once.
    virtual void LoadResources();
    virtual void ReleaseResources();
    // Gives the models the item's size as clip size when clipping; widgets rebuild their models here.
    virtual void Refresh();

    // The input operations; each reports its event to the handler (InterfaceEvent codes).
    virtual void OnMouseMove(float x, float y);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseDown(int button);
    virtual void OnMouseUp(int button);
    virtual void OnClick(int button);
    virtual void OnDoubleClick();
    // Only when draggable: moves the item, kept inside its parent, and reports the unclamped movement.
    virtual void OnDrag(float dx, float dy);
    virtual void OnDragDrop(cInterfaceObject* dragged);
    virtual void OnDrop(cInterfaceObject* dragged);
    virtual void OnMouseWheel(std::int16_t delta);
    virtual void OnKeyDown(int key);
    virtual void OnKeyUp(int key);
    virtual void OnChar(int code);

    // The item or the descendant under the point (px, py), given in the parent's coordinates; edges
    // count as inside; only active items are hit, and an item that passes the mouse through is never
    // hit itself, only its children. Of overlapping children the top one is hit, except that one in
    // the middle of a move gives way to one at rest. Null when nothing is hit.
    virtual cInterfaceObject* HitTest(float px, float py);

    void SetIPosition(float newX, float newY);
    void SetSize(float newWidth, float newHeight);
    void SetRect(float newX, float newY, float newWidth, float newHeight);
    void SetImageMargin(float w, float h);
    void Invalidate() { dirty = true; }
    void SetEnabled(bool on);
    bool GetEnabled() const { return enabled; }
    void SetPassThrough(bool on) { passThrough = on; }
    // Takes or gives up the interface layer's focus.
    void SetFocused(bool on);
    void SetFocusable(bool on) { focusable = on; }
    void SetDraggable(bool on) { draggable = on; }
    void SetEventHandler(cEventHandler* newHandler) { handler = newHandler; }
    void SetUserId(int id) { userId = id; }
    // The owner sets the body's local matrix itself (labels in the 3D world): no position, no clip.
    void UseOwnTransform();
    void SetYUp() { yDown = false; }
    // Eases the item to (tx, ty) over duration seconds after delay seconds; hideAtEnd hides it when
    // it arrives, otherwise it shows from now on. A duration of 0 or less jumps there at the first
    // update after the delay.
    void MoveTo(float tx, float ty, float duration, float delay, bool hideAtEnd);

    const cString& GetTooltip() const { return tooltip; }
    const cString& GetTooltipDetail() const { return tooltipDetail; }
    const cString& GetKindName() const { return kindName; }
    void SetTooltip(const cString& text) { tooltip = text; }
    void SetTooltipDetail(const cString& text) { tooltipDetail = text; }
    void SetTooltipTopColor(std::uint32_t c) { tooltipTopColor = c; }
    void SetTooltipBottomColor(std::uint32_t c) { tooltipBottomColor = c; }
    void SetTooltipDetailTopColor(std::uint32_t c) { tooltipDetailTopColor = c; }
    void SetTooltipDetailBottomColor(std::uint32_t c) { tooltipDetailBottomColor = c; }
    std::uint32_t GetTooltipTopColor() const { return tooltipTopColor; }
    std::uint32_t GetTooltipBottomColor() const { return tooltipBottomColor; }
    std::uint32_t GetTooltipDetailTopColor() const { return tooltipDetailTopColor; }
    std::uint32_t GetTooltipDetailBottomColor() const { return tooltipDetailBottomColor; }

    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    bool IsFocusable() const { return focusable; }
    bool IsFocused() const { return focused; }
    // The focused flag alone; the interface layer's SetFocus keeps it in step with the layer's focus.
    void SetFocusedFlag(bool on) { focused = on; }
    bool IsPassThrough() const { return passThrough; }
    bool IsDraggable() const { return draggable; }
    bool IsDirty() const { return dirty; }
    bool IsMoving() const { return moveMode == 1; }
    bool IsYDown() const { return yDown; }
    int GetUserId() const { return userId; }
    cEventHandler* GetEventHandler() const { return handler; }
    // The parent when it is an interface item; null for a top-level item (whose parent is the layer).
    cInterfaceObject* GetParentItem() const;

protected:
    // Reports one event to the handler, when there is one.
    void Report(int code, float a = 0.0f, float b = 0.0f, cInterfaceObject* param = nullptr);
    // One frame of the move animation (the frame's step).
    void UpdateMove(float step);
    void EndMove();

    bool enabled = true;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = InterfaceHeight;
    float imageMarginWidth = 0.0f;
    float imageMarginHeight = 0.0f;
    float moveStartX = 0.0f;
    float moveStartY = 0.0f;
    float moveTargetX = 0.0f;
    float moveTargetY = 0.0f;
    int moveMode = 0;
    float moveElapsed = 0.0f;
    float moveDuration = 0.0f;
    float moveDelay = 0.0f;
    bool clip = false;
    bool focusable = false;
    bool focused = false;
    bool passThrough = true;
    bool draggable = false;
    bool resourcesLoaded = false;
    int userId = -1;
    bool dirty = false;
    cEventHandler* handler = nullptr;
    bool yDown = true;
    bool followPosition = true;
    cString kindName = "None";
    cString tooltip;
    std::uint32_t tooltipTopColor = 0xFFFFFFFFu;
    std::uint32_t tooltipBottomColor = 0xFFFFFFFFu;
    cString tooltipDetail;
    std::uint32_t tooltipDetailTopColor = 0xFFFFFFFFu;
    std::uint32_t tooltipDetailBottomColor = 0xFFFFFFFFu;
    bool hideAtEnd = false;
};

// The interface width: that of the interface layer, or else 1200 x screen width / screen height,
// truncated, from the renderer; 0 without a screen.
float GetInterfaceWidth();
