// The body: the node of the scene graph. A module with a local and a world transform, the models
// attached to it (owned), its child bodies (owned, deleted with it) and two name-sorted lists of
// directed connections to other bodies (waypoint chains and the like). Layers and the game world drive
// trees of bodies every frame in two passes: Update advances time, UpdateTransform composes the world
// matrices and hands them to the models, which queue their parts for drawing.
//
// The forward direction of a body is its local +Y axis (row 1 of its local matrix).
//
// Properties: "Position" (1) and "Direction" (2), three values each; "Material0", "Material1", ...
// (MaterialPropertyBase + part) once AddMaterialProperties has run. The material ids sit in a range
// of their own, so that no part count can reach the property numbers of a derived class.
// Script commands of the type "BODY" (and of every body class that registers them for its own type):
// "ConnectTo <sibling>" and "DisconnectFrom <sibling>".
//
// No lock: the application keeps the main thread and the job thread apart while the tree changes.
#pragma once

#include "base/Array.h"
#include "base/Matrix4.h"
#include "base/SearchList.h"
#include "base/Vector3.h"
#include "engine/core/Module.h"

#include <atomic>

class cBone;
class cCommand;
class cModel;
class cProperty;

class cBody : public cModule
{
public:
    // Property numbers. Derived classes number their own properties from 3 up to below the material
    // range.
    enum
    {
        PropertyPosition = 1,
        PropertyDirection = 2,
        MaterialPropertyBase = 1000,
    };
    // Script command numbers.
    enum
    {
        CommandConnectTo = 0,
        CommandDisconnectFrom = 1,
    };

    // Type "BODY", identity matrices, active; the properties "Position" and "Direction"; the body
    // commands registered for "BODY" when the interpreter has none for it yet.
    cBody();
    // Breaks every connection both ways, deletes the subtree bottom-up and then the models.
    ~cBody() override;

    // Renaming keeps the connection lists of the connected bodies in name order.
    void SetName(const char* newName) override;
    // "ConnectTo" and "DisconnectFrom": the argument names a sibling (a child of this body's parent);
    // no parent, or no such sibling body, does nothing.
    void OnCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Empty when not persistent; otherwise one "ConnectTo \"name\"" line per outgoing connection in
    // name order, then the module's own script.
    cString GetScript(const cString& indent, bool recursive) override;

    // Called once on a freshly spawned body before it is added to its parent; nothing here.
    virtual void Initialize();
    virtual void SetPosition(const cVector3& position);
    virtual void SetPositionXYZ(float x, float y, float z);
    // step: the simulation step (or 0); frameTime: the real time of the frame, used for animation.
    // A dying body only turns dead (with a positive frameTime); a disabled one does nothing; an active
    // one advances its models when frameTime is not 0; children are updated in every other case.
    virtual void Update(float step, float frameTime);
    // Asks the processor for the memory that the body's next Update will read, in passes given while
    // earlier siblings update (under a parent of many children only), pass 0 first and one sibling's
    // turn apart: pass 0 may ask for the body's own fields but read none of them, and each later pass
    // may follow the pointers that the passes before brought in. Only a hint, which changes nothing;
    // here pass 1 asks for the model list. A body whose update reads much of itself or of what it
    // points to overrides it.
    virtual void PrefetchUpdateData(int pass) const;
    // world = local x parent, then the children, then (when active) the models' transforms, which
    // queue their parts when queue is set. Nothing for a dying or disabled body.
    virtual void UpdateTransform(const cMatrix4& parent, bool queue);
    // Dying at once, and inactive: no more updates or transforms; the next Update with a positive
    // frame time makes it dead, and its owner deletes it.
    virtual void Kill();
    // A copy of this body under the name, for classes that serve as prototypes; the base logs that it
    // cannot and returns null.
    virtual cBody* Spawn(const cString& newName);
    // Forward (+Y) along d (a zero d counts as (0, 1, 0)), side = normalize((0, 0, -1) x forward)
    // ((1, 0, 0) for a d straight up or down), third row side x forward; the translation stays.
    virtual void SetDirection(const cVector3& direction);
    // This body as a bone, or null: the animation walks of a bone tree ask it of every child, every
    // frame, which a dynamic_cast makes costly.
    virtual cBone* AsBone() { return nullptr; }
    virtual const cBone* AsBone() const { return nullptr; }

    // Registers "ConnectTo" and "DisconnectFrom" for this module's current type, unless the
    // interpreter already has commands for that type.
    void RegisterBodyCommands();

    // Connections. Connect adds other to this body's outgoing list (and this to other's incoming)
    // unless it is there already; with both set the same is done the other way round. Disconnect
    // takes them out again the same way.
    void Connect(cBody* other, bool both);
    void Disconnect(cBody* other, bool both);
    void ConnectTo(cBody* other) { Connect(other, false); }
    void DisconnectFrom(cBody* other) { Disconnect(other, false); }
    void DisconnectAllOut();
    void DisconnectAllIn();
    int GetOutgoingCount() const { return outgoing.GetCount(); }
    int GetIncomingCount() const { return incoming.GetCount(); }
    // The i-th connection in name order, or null when i is out of range.
    cBody* GetOutgoing(int i) const;
    cBody* GetIncoming(int i) const;

    // Models. AddModel makes the body persistent, appends the model and makes this body its owner;
    // the body deletes its models with itself.
    void AddModel(cModel* model);
    // Takes every occurrence of the model out of the list; the model is not deleted.
    void RemoveModel(cModel* model);
    void DeleteModels();
    int GetModelCount() const { return models.GetCount(); }
    cModel* GetModel(int i) const { return models[i]; }

    // Deletes the whole subtree bottom-up, empties the children, then deletes the models.
    void DeleteChildren();

    cVector3 GetPosition() const;
    cVector3 GetWorldPosition() const;
    cVector3 GetDirection() const;
    cVector3 GetWorldDirection() const;
    cMatrix4& GetLocalMatrix()
    {
        SettleLocalMatrix();
        return localMatrix;
    }
    cMatrix4& GetWorldMatrix() { return worldMatrix; }
    const cMatrix4& GetWorldMatrix() const { return worldMatrix; }
    void SetLocalMatrix(const cMatrix4& matrix)
    {
        localMatrixDue = false;
        localMatrix = matrix;
    }

    bool IsDying() const { return dying; }
    bool IsDead() const { return dead; }
    bool IsActive() const { return active; }
    void SetActive(bool on) { active = on; }
    bool IsDisabled() const { return disabled; }
    void SetDisabled(bool on) { disabled = on; }
    // Active and not disabled.
    bool IsEnabled() const { return active && !disabled; }
    bool IsDrawnSolid() const { return drawSolid; }
    void SetDrawnSolid(bool on) { drawSolid = on; }

    // Walks the children in name order with the module's child cursor, skipping inactive and disabled
    // ones: restart begins at the first child, otherwise the walk goes one further. Null at once for
    // an inactive or disabled body, and at the end of the list or a null entry.
    cBody* GetNextActiveChild(bool restart);

    // For a body with exactly one model: the text property "Material<i>" for every part i of that
    // model (default "SYSTEM/lighted"), unless a property of that name exists already.
    void AddMaterialProperties();

protected:
    // Writes the local matrix that localMatrixDue says is owed; a body that never sets the flag owes
    // nothing.
    virtual void WriteDueLocalMatrix() {}
    // After a model was added or taken out, or the models deleted.
    virtual void OnModelListChanged() {}
    // Every read of the local matrix, and every write of a part of it, comes here first.
    void SettleLocalMatrix() const
    {
        if (localMatrixDue)
            WriteOwedLocalMatrix();
    }

    cArray<cModel*> models;
    // Set by a bone whose animation moved on since its local matrix was last written: the pose is
    // written when the matrix is next read, so that a step whose poses nobody looks at costs less.
    bool localMatrixDue = false;
    // The flags lie beside the models and the due flag that every update reads.
    bool active = true;
    bool dying = false;
    bool dead = false;
    // The world and the in-game interface are switched off by the game's frame while a load on the
    // job thread may clear them, so the flag is shared by both threads.
    std::atomic<bool> disabled{false};
    cMatrix4 localMatrix;
    cMatrix4 worldMatrix;
    cSearchList outgoing;
    cSearchList incoming;
    bool drawSolid = false;

private:
    void WriteOwedLocalMatrix() const;
    // While child i of count updates: asks for the header of the child a few places ahead and gives
    // the children between one PrefetchUpdateData pass each.
    void PrefetchChildrenAhead(int i, int count) const;
    // The connected body looked up by its name among the siblings; null without a parent.
    cBody* FindSibling(const cString& siblingName) const;
    // Whether list holds that very body, searched from the end.
    static bool Holds(const cSearchList& list, const cBody* body);
    void UpdateMaterialProperty(cProperty* property, int part);
    void CommitMaterialProperty(cProperty* property, int part);
};
