// The interface item's own behaviour: its properties, the move animation, the hit test, dragging
// and the reporting of its input events.
#include "engine/gui/InterfaceObject.h"

#include "engine/core/Property.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"

// Keeps an item's rectangle, eases it towards a target, finds the descendant under a point and
// passes input on to a handler. Setters, drags and the move animation change the rectangle in the
// members; UpdateTransform later runs Refresh if the dirty flag is set and copies the position
// into the local matrix. Input operations end in Report, which adds the item's user id and drops
// the event when there is no handler. The input instance supplies the interface width while it
// exists, otherwise the renderer does, and the constructor and the drag limits both rely on that.
float GetInterfaceWidth()
{
    if (const cInterfaceInput* input = cInterfaceInput::GetInstance())
        return input->GetWidth();
    const cRenderer* renderer = cRenderer::GetRenderer();
    return renderer != nullptr ? static_cast<float>(renderer->GetGuiWidth()) : 0.0f;
}

cInterfaceObject::cInterfaceObject()
{
    type = "INTERFACEOBJECT";
    SetName("InterfaceObject0000");
    SetKey(1000);
    // Taken once, at construction: an item made before there is an input instance or a renderer
    // gets width 0, and a later change of the interface width does not reach it.
    width = GetInterfaceWidth();
    drawSolid = true;
    // A virtual call in a constructor runs this class's version, so a derived class has to
    // register its further properties itself.
    RegisterProperties();
}

cInterfaceObject::~cInterfaceObject()
{
    // The layer keeps plain pointers to the items under the mouse and with the focus.
    if (cInterfaceInput* input = cInterfaceInput::GetInstance())
        input->ForgetItem(this);
    if (resourcesLoaded)
        DeleteModels();
}

void cInterfaceObject::RegisterProperties()
{
    // Both properties hold two values: index 0 is x or width, index 1 is y or height.
    // UpdateProperty and CommitProperty rely on the same order.
    RegisterProperty("IPosition", PropertyIPosition, 0.0f);
    RegisterProperty("Size", PropertySize, 0.0f);
    FindProperty("IPosition")->SetValue(0.0f, 1);
    FindProperty("Size")->SetValue(0.0f, 1);
}

// Copies from the item to the property, while CommitProperty copies the other way and marks the
// item dirty. Ids not known here go to the body.
void cInterfaceObject::UpdateProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertyIPosition:
        property->SetValue(x, 0);
        property->SetValue(y, 1);
        break;
    case PropertySize:
        property->SetValue(width, 0);
        property->SetValue(height, 1);
        break;
    default:
        cBody::UpdateProperty(property);
        break;
    }
}

void cInterfaceObject::CommitProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertyIPosition:
        x = property->GetValue(0);
        y = property->GetValue(1);
        dirty = true;
        break;
    case PropertySize:
        width = property->GetValue(0);
        height = property->GetValue(1);
        dirty = true;
        break;
    default:
        cBody::CommitProperty(property);
        break;
    }
}

void cInterfaceObject::OnCommand(cCommand* /*command*/)
{
}

void cInterfaceObject::Update(float step, float frameTime)
{
    if (moveDelay > 0.0f)
    {
        moveDelay -= step;
        if (moveDelay <= 0.0f)
        {
            // What is left of the step after the delay ran out; the move starts next frame.
            step += moveDelay;
            moveDelay = 0.0f;
        }
    }
    else
    {
        UpdateMove(step);
    }
    cBody::Update(step, frameTime);
}

void cInterfaceObject::UpdateMove(float step)
{
    if (moveMode == 1 && moveDuration <= 0.0f)
    {
        // A move without duration jumps to its target: easing over no time has no middle.
        EndMove();
        return;
    }
    // The clock runs only while a duration is set. EndMove zeroes both duration and mode, so the
    // easing below is skipped once the move has ended and never divides by zero.
    if (moveDuration != 0.0f)
    {
        moveElapsed += step;
        if (moveElapsed > moveDuration)
            EndMove();
    }
    if (moveMode == 1)
    {
        // Quadratic ease-out, fast at first and slowing into the target. Halfway through the time
        // t is 0.5, s2 is 0.25 and u is 0.75, so a move from 0 to 100 already stands at 75.
        const float t = moveElapsed / moveDuration;
        const float s2 = (1.0f - t) * (1.0f - t);
        const float u = 1.0f - s2;
        x = moveStartX * s2 + moveTargetX * u;
        y = moveStartY * s2 + moveTargetY * u;
        dirty = true;
    }
}

void cInterfaceObject::EndMove()
{
    x = moveTargetX;
    y = moveTargetY;
    // Must come before hideAtEnd is cleared below. A move that does not hide also clears the flag
    // here, so the item is shown on arrival.
    disabled = hideAtEnd;
    dirty = true;
    moveMode = 0;
    moveDuration = 0.0f;
    moveElapsed = 0.0f;
    hideAtEnd = false;
}

void cInterfaceObject::UpdateTransform(const cMatrix4& parentMatrix, bool queue)
{
    if (dirty)
        Refresh();
    // Done on every call, not only when dirty, so a drag or move shows without a Refresh. With
    // followPosition off the matrix stays as the owner set it.
    if (followPosition)
    {
        localMatrix.m[12] = x;
        localMatrix.m[13] = y;
        localMatrix.m[14] = 0.0f;
    }
    cBody::UpdateTransform(parentMatrix, queue);
}

void cInterfaceObject::LoadResources()
{
    // The destructor and ReleaseResources delete models only when this flag is set, so an override
    // that builds models has to set it too.
    resourcesLoaded = true;
}

void cInterfaceObject::ReleaseResources()
{
    if (resourcesLoaded)
        DeleteModels();
}

void cInterfaceObject::Refresh()
{
    if (clip)
    {
        for (int i = 0; i < GetModelCount(); ++i)
            GetModel(i)->SetClipSize(width, height);
    }
    dirty = false;
}

void cInterfaceObject::Report(int code, float a, float b, cInterfaceObject* param)
{
    if (handler != nullptr)
        handler->OnEvent(this, code, userId, a, b, param);
}

void cInterfaceObject::OnMouseMove(float mouseX, float mouseY)
{
    Report(InterfaceEvent::Move, mouseX, mouseY);
}

void cInterfaceObject::OnMouseEnter()
{
    Report(InterfaceEvent::Enter);
}

void cInterfaceObject::OnMouseLeave()
{
    Report(InterfaceEvent::Leave);
}

void cInterfaceObject::OnMouseDown(int button)
{
    Report(InterfaceEvent::Down, static_cast<float>(button));
}

void cInterfaceObject::OnMouseUp(int button)
{
    Report(InterfaceEvent::Up, static_cast<float>(button));
}

void cInterfaceObject::OnClick(int button)
{
    Report(InterfaceEvent::Click, static_cast<float>(button));
}

void cInterfaceObject::OnDoubleClick()
{
    Report(InterfaceEvent::DoubleClick);
}

void cInterfaceObject::OnDrag(float dx, float dy)
{
    if (!draggable)
        return;
    x += dx;
    y += dy;
    // A top-level item is limited by the whole interface, a child by its parent item's size, since
    // x and y are relative to the parent's corner.
    float parentWidth = GetInterfaceWidth();
    float parentHeight = InterfaceHeight;
    if (const cInterfaceObject* parentItem = GetParentItem())
    {
        parentWidth = parentItem->width;
        parentHeight = parentItem->height;
    }
    if (x < 0.0f)
        x = 0.0f;
    else if (x + width > parentWidth)
        x = parentWidth - width;
    if (y < 0.0f)
        y = 0.0f;
    else if (y + height > parentHeight)
        y = parentHeight - height;
    Report(InterfaceEvent::Drag, dx, dy);
}

void cInterfaceObject::OnDragDrop(cInterfaceObject* dragged)
{
    Report(InterfaceEvent::DragDrop, 0.0f, 0.0f, dragged);
}

void cInterfaceObject::OnDrop(cInterfaceObject* dragged)
{
    Report(InterfaceEvent::Drop, 0.0f, 0.0f, dragged);
}

void cInterfaceObject::OnMouseWheel(std::int16_t delta)
{
    Report(InterfaceEvent::Wheel, static_cast<float>(delta));
}

void cInterfaceObject::OnKeyDown(int key)
{
    Report(InterfaceEvent::KeyDown, static_cast<float>(key));
}

void cInterfaceObject::OnKeyUp(int key)
{
    Report(InterfaceEvent::KeyUp, static_cast<float>(key));
}

void cInterfaceObject::OnChar(int code)
{
    Report(InterfaceEvent::Char, static_cast<float>(code));
}

cInterfaceObject* cInterfaceObject::HitTest(float px, float py)
{
    // Tested before the children, so a part of a child that sticks out of this rectangle cannot be
    // hit.
    if (px < x || py < y || px > x + width || py > y + height)
        return nullptr;
    if (!active)
        return nullptr;
    // Children are placed relative to this item's corner: the point (130, 50) on an item at (100,
    // 20) becomes (30, 30) for them.
    const float localX = px - x;
    const float localY = py - y;
    // The child whose name sorts last is drawn last, on top, so it is asked first. A child on its way
    // somewhere (a button sliding in past the ones already in place, a panel leaving) does not take
    // the click from a child at rest under it.
    cInterfaceObject* passing = nullptr;
    for (int i = children.GetCount() - 1; i >= 0; --i)
    {
        auto* child = dynamic_cast<cInterfaceObject*>(children.GetAt(i));
        if (child == nullptr)
            continue;
        cInterfaceObject* hit = child->HitTest(localX, localY);
        if (hit == nullptr)
            continue;
        // IsMoving is true from MoveTo until EndMove, so a child still waiting out its delay
        // counts as moving as well. Only the direct child is asked here; deeper levels apply the
        // same rule in their own HitTest.
        if (!child->IsMoving())
            return hit;
        // Keeps the first hit, which belongs to the topmost moving child, in case no child at rest
        // is hit.
        if (passing == nullptr)
            passing = hit;
    }
    if (passing != nullptr)
        return passing;
    return passThrough ? nullptr : this;
}

void cInterfaceObject::SetIPosition(float newX, float newY)
{
    x = newX;
    y = newY;
    dirty = true;
}

void cInterfaceObject::SetSize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
    dirty = true;
}

void cInterfaceObject::SetRect(float newX, float newY, float newWidth, float newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    dirty = true;
}

void cInterfaceObject::SetImageMargin(float w, float h)
{
    imageMarginWidth = w;
    imageMarginHeight = h;
    dirty = true;
}

void cInterfaceObject::SetEnabled(bool on)
{
    // An unchanged state leaves the item clean and so avoids a needless Refresh.
    if (enabled == on)
        return;
    enabled = on;
    dirty = true;
}

void cInterfaceObject::SetFocused(bool on)
{
    focused = on;
    cInterfaceInput* input = cInterfaceInput::GetInstance();
    if (input == nullptr)
        return;
    // The comparisons with the current focus skip a call that would change nothing, and giving up
    // focus cannot take it from another item that holds it.
    if (on && input->GetFocus() != this)
        input->SetFocus(this);
    else if (!on && input->GetFocus() == this)
        input->SetFocus(nullptr);
}

void cInterfaceObject::UseOwnTransform()
{
    followPosition = false;
    clip = false;
}

void cInterfaceObject::MoveTo(float tx, float ty, float duration, float delay, bool hide)
{
    if (!hide)
        disabled = false;
    // The move starts from the current position, so a call in the middle of another move carries
    // on from there without a jump.
    moveStartX = x;
    moveStartY = y;
    moveTargetX = tx;
    moveTargetY = ty;
    moveDuration = duration;
    moveDelay = delay;
    moveElapsed = 0.0f;
    // Marks the move as running at once, but Update leaves the position alone until the delay has
    // run out.
    moveMode = 1;
    hideAtEnd = hide;
}

cInterfaceObject* cInterfaceObject::GetParentItem() const
{
    // Gives null both without a parent and for a parent that is not an interface item.
    return dynamic_cast<cInterfaceObject*>(parent);
}
