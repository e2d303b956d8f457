// The scene-graph node: transforms, models, child bodies and connections (see Body.h).
#include "engine/scene/Body.h"

#include "base/Prefetch.h"
#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"

namespace
{

const char LineEnd[] = "\r\n";
const char DefaultPartMaterial[] = "SYSTEM/lighted";

cVector3 Cross(const cVector3& a, const cVector3& b)
{
    return cVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

cVector3 Row(const cMatrix4& matrix, int row)
{
    return cVector3(matrix.m[4 * row], matrix.m[4 * row + 1], matrix.m[4 * row + 2]);
}

void SetRow(cMatrix4& matrix, int row, const cVector3& v)
{
    matrix.m[4 * row] = v.x;
    matrix.m[4 * row + 1] = v.y;
    matrix.m[4 * row + 2] = v.z;
    matrix.m[4 * row + 3] = 0.0f;
}

// The passes of PrefetchUpdateData that a child is given before its update, one turn apart, the last
// in the turn before its own; its header is asked for in the turn before the first pass.
constexpr int PrefetchPasses = 5;
constexpr int ChildrenAhead = PrefetchPasses + 1;
// A body with fewer children than this updates them without asking ahead: a few hundred bugs and
// what they point to stay in the processor's caches from one step to the next, and the passes would
// only cost their own work (a bug's own sprites and texts are fewer still).
constexpr int PrefetchMinChildren = 512;

} // namespace

cBody::cBody()
{
    type = "BODY";
    // Connections are held by identity: two connected bodies of equal names (under different
    // parents) stand side by side rather than having one of them renamed by the list.
    outgoing.AllowEqualNames();
    incoming.AllowEqualNames();
    RegisterProperty("Position", PropertyPosition, 0.0f, 0);
    RegisterProperty("Direction", PropertyDirection, 0.0f, 0);
    RegisterBodyCommands();
}

cBody::~cBody()
{
    // A layer that lists the body among its top-level bodies must not draw it any more.
    if (cRenderer* renderer = cRenderer::GetRenderer())
        renderer->ForgetBody(this);
    DisconnectAllOut();
    DisconnectAllIn();
    DeleteChildren();
    outgoing.Clear();
    incoming.Clear();
    models.Clear();
}

void cBody::SetName(const char* newName)
{
    // The bodies connected to this one find it by its name: take it out of their lists under the old
    // name and file it again under the new one.
    for (int i = 0; i < outgoing.GetCount(); ++i)
        static_cast<cBody*>(outgoing.GetAt(i))->incoming.Remove(this);
    for (int i = 0; i < incoming.GetCount(); ++i)
        static_cast<cBody*>(incoming.GetAt(i))->outgoing.Remove(this);
    cModule::SetName(newName);
    for (int i = 0; i < outgoing.GetCount(); ++i)
        static_cast<cBody*>(outgoing.GetAt(i))->incoming.Add(this);
    for (int i = 0; i < incoming.GetCount(); ++i)
        static_cast<cBody*>(incoming.GetAt(i))->outgoing.Add(this);
}

void cBody::RegisterBodyCommands()
{
    cInterpreter* interpreter = cInterpreter::GetInterpreter();
    if (interpreter == nullptr || interpreter->HasCommandsOf(type))
        return;
    interpreter->AddCommand(this, CommandConnectTo, "ConnectTo entity");
    interpreter->AddCommand(this, CommandDisconnectFrom, "DisconnectFrom entity");
}

cBody* cBody::FindSibling(const cString& siblingName) const
{
    if (parent == nullptr)
        return nullptr;
    return dynamic_cast<cBody*>(parent->FindChild(siblingName));
}

void cBody::OnCommand(cCommand* command)
{
    const int id = command->GetId();
    if (id != CommandConnectTo && id != CommandDisconnectFrom)
        return;
    cBody* other = FindSibling(command->GetArg(0)->GetText());
    if (other == nullptr)
        return;
    if (id == CommandConnectTo)
        ConnectTo(other);
    else
        DisconnectFrom(other);
}

void cBody::UpdateProperty(cProperty* property)
{
    const int id = property->GetId();
    if (id == PropertyPosition)
    {
        const cVector3 position = GetPosition();
        property->SetVector(position.x, position.y, position.z);
    }
    else if (id == PropertyDirection)
    {
        const cVector3 direction = GetDirection();
        property->SetVector(direction.x, direction.y, direction.z);
    }
    else if (id >= MaterialPropertyBase)
        UpdateMaterialProperty(property, id - MaterialPropertyBase);
    else
        cModule::UpdateProperty(property);
}

void cBody::CommitProperty(cProperty* property)
{
    const int id = property->GetId();
    cVector3 value;
    if (id == PropertyPosition)
    {
        property->GetVector(value);
        SetPosition(value);
    }
    else if (id == PropertyDirection)
    {
        property->GetVector(value);
        SetDirection(value);
    }
    else if (id >= MaterialPropertyBase)
        CommitMaterialProperty(property, id - MaterialPropertyBase);
    else
        cModule::CommitProperty(property);
}

void cBody::UpdateMaterialProperty(cProperty* property, int part)
{
    if (models.GetCount() == 0 || part >= models[0]->GetPartCount())
        return;
    const cMaterial* material = models[0]->GetPartMaterial(part);
    property->SetText(material != nullptr ? static_cast<const char*>(material->GetName()) : "");
}

void cBody::CommitMaterialProperty(cProperty* property, int part)
{
    if (models.GetCount() == 0 || part >= models[0]->GetPartCount())
        return;
    models[0]->SetPartMaterialByName(part, property->GetText());
}

cString cBody::GetScript(const cString& indent, bool recursive)
{
    if (!persistent)
        return cString();
    cString script;
    for (int i = 0; i < outgoing.GetCount(); ++i)
    {
        script += indent;
        script += "ConnectTo \"";
        script += outgoing.GetAt(i)->GetName();
        script += "\"";
        script += LineEnd;
    }
    script += cModule::GetScript(indent, recursive);
    return script;
}

void cBody::Initialize()
{
}

void cBody::SetPosition(const cVector3& position)
{
    SetPositionXYZ(position.x, position.y, position.z);
}

void cBody::SetPositionXYZ(float x, float y, float z)
{
    SettleLocalMatrix();
    localMatrix.m[12] = x;
    localMatrix.m[13] = y;
    localMatrix.m[14] = z;
}

void cBody::Update(float step, float frameTime)
{
    if (dying)
    {
        if (frameTime > 0.0f)
            dead = true;
        return;
    }
    if (disabled)
        return;
    if (active && frameTime != 0.0f)
    {
        for (cModel* model : models)
            model->Update(frameTime);
    }
    // The count is read again every time, as an update may add or take out children.
    for (int i = 0; i < children.GetCount(); ++i)
    {
        const int count = children.GetCount();
        if (count >= PrefetchMinChildren)
            PrefetchChildrenAhead(i, count);
        static_cast<cBody*>(children.GetAt(i))->Update(step, frameTime);
    }
}

void cBody::PrefetchChildrenAhead(int i, int count) const
{
    // A world's children are thousands of bodies spread over the heap: the ones a few places ahead
    // are asked for while child i updates, so that their flags and virtual tables are at hand, and
    // then, one pass a turn, what their updates will read.
    if (i + ChildrenAhead < count)
    {
        const cBody* ahead = static_cast<const cBody*>(children.GetAt(i + ChildrenAhead));
        __builtin_prefetch(ahead);
        __builtin_prefetch(&ahead->models);
    }
    for (int pass = 0; pass < PrefetchPasses; ++pass)
    {
        const int ahead = i + PrefetchPasses - pass;
        if (ahead < count)
            static_cast<const cBody*>(children.GetAt(ahead))->PrefetchUpdateData(pass);
    }
}

void cBody::PrefetchUpdateData(int pass) const
{
    if (pass == 1)
        PrefetchBytes(models.begin(), models.end());
}

void cBody::WriteOwedLocalMatrix() const
{
    // Writing the owed pose is no change that a caller could see: the matrix only takes the value
    // that it would have had since the animation moved on. Hence a const read may do it.
    cBody* self = const_cast<cBody*>(this);
    self->localMatrixDue = false;
    self->WriteDueLocalMatrix();
}

void cBody::UpdateTransform(const cMatrix4& parentMatrix, bool queue)
{
    if (dying || disabled)
        return;
    SettleLocalMatrix();
    worldMatrix.MultiplyAffine(localMatrix, parentMatrix);
    for (int i = 0; i < children.GetCount(); ++i)
        static_cast<cBody*>(children.GetAt(i))->UpdateTransform(worldMatrix, queue);
    if (!active)
        return;
    for (cModel* model : models)
        model->SetTransform(worldMatrix.m, queue);
}

void cBody::Kill()
{
    dying = true;
    active = false;
}

cBody* cBody::Spawn(const cString& newName)
{
    Log("Cannot spawn Body '" + newName + "'. Spawn function not implemented.", 3);
    return nullptr;
}

void cBody::SetDirection(const cVector3& direction)
{
    cVector3 forward = direction.IsZero() ? cVector3(0.0f, 1.0f, 0.0f) : direction;
    forward.Normalize();
    cVector3 side = Cross(cVector3(0.0f, 0.0f, -1.0f), forward);
    SettleLocalMatrix();
    // Straight up or down has no side in the ground plane: the x axis stands in, as for (0, 1, 0).
    if (side.IsZero())
        side = cVector3(1.0f, 0.0f, 0.0f);
    side.Normalize();
    SetRow(localMatrix, 0, side);
    SetRow(localMatrix, 1, forward);
    SetRow(localMatrix, 2, Cross(side, forward));
    localMatrix.m[15] = 1.0f;
}

bool cBody::Holds(const cSearchList& list, const cBody* body)
{
    for (int i = list.GetCount() - 1; i >= 0; --i)
    {
        if (list.GetAt(i) == body)
            return true;
    }
    return false;
}

void cBody::Connect(cBody* other, bool both)
{
    if (other == nullptr)
        return;
    if (!Holds(outgoing, other))
    {
        outgoing.Add(other);
        other->incoming.Add(this);
    }
    if (both)
        other->Connect(this, false);
}

void cBody::Disconnect(cBody* other, bool both)
{
    if (other == nullptr)
        return;
    if (Holds(outgoing, other))
    {
        outgoing.Remove(other);
        other->incoming.Remove(this);
    }
    if (both)
        other->Disconnect(this, false);
}

void cBody::DisconnectAllOut()
{
    while (outgoing.GetCount() > 0)
        Disconnect(static_cast<cBody*>(outgoing.GetAt(outgoing.GetCount() - 1)), false);
}

void cBody::DisconnectAllIn()
{
    while (incoming.GetCount() > 0)
        static_cast<cBody*>(incoming.GetAt(incoming.GetCount() - 1))->Disconnect(this, false);
}

cBody* cBody::GetOutgoing(int i) const
{
    return i >= 0 && i < outgoing.GetCount() ? static_cast<cBody*>(outgoing.GetAt(i)) : nullptr;
}

cBody* cBody::GetIncoming(int i) const
{
    return i >= 0 && i < incoming.GetCount() ? static_cast<cBody*>(incoming.GetAt(i)) : nullptr;
}

void cBody::AddModel(cModel* model)
{
    persistent = true;
    models.Add(model);
    model->SetOwner(this);
    OnModelListChanged();
}

void cBody::RemoveModel(cModel* model)
{
    models.RemoveAll(model);
    OnModelListChanged();
}

void cBody::DeleteModels()
{
    for (cModel* model : models)
        delete model;
    models.SetSize(0);
    OnModelListChanged();
}

void cBody::DeleteChildren()
{
    for (int i = 0; i < children.GetCount(); ++i)
    {
        cModule* child = static_cast<cModule*>(children.GetAt(i));
        if (cBody* body = dynamic_cast<cBody*>(child))
            body->DeleteChildren();
        delete child;
    }
    children.Empty();
    OnChildListChanged();
    DeleteModels();
}

cVector3 cBody::GetPosition() const
{
    SettleLocalMatrix();
    return Row(localMatrix, 3);
}

cVector3 cBody::GetWorldPosition() const
{
    return Row(worldMatrix, 3);
}

cVector3 cBody::GetDirection() const
{
    SettleLocalMatrix();
    return Row(localMatrix, 1);
}

cVector3 cBody::GetWorldDirection() const
{
    return Row(worldMatrix, 1);
}

cBody* cBody::GetNextActiveChild(bool restart)
{
    if (!active || disabled)
        return nullptr;
    if (restart)
        childCursor = 0;
    else
        ++childCursor;
    for (; childCursor >= 0 && childCursor < children.GetCount(); ++childCursor)
    {
        cBody* child = static_cast<cBody*>(children.GetAt(childCursor));
        if (child == nullptr)
            return nullptr;
        if (child->IsEnabled())
            return child;
    }
    return nullptr;
}

void cBody::AddMaterialProperties()
{
    if (models.GetCount() != 1)
        return;
    for (int part = 0; part < models[0]->GetPartCount(); ++part)
    {
        const cString propertyName = "Material" + cString(part, 0);
        if (!HasProperty(propertyName))
            RegisterStringProperty(propertyName, MaterialPropertyBase + part, DefaultPartMaterial, 0);
    }
}
