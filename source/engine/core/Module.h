// The named node of the one module tree and the base of nearly every engine and game object. A module
// has a name, an upper-case type that selects its script commands, a parent, name-sorted children,
// typed properties, the groups it belongs to and a persistent flag that decides whether it is written
// to script. Script commands reach it through OnCommand; its messages carry its name and type.
//
// Ownership: a module owns its properties. It neither owns nor detaches its children: deleting it
// empties its child list and clears the children's parent pointers (each child that is not a body is
// deleted by whoever made it). It does not own its groups; it leaves every one of them when deleted.
// It does not take itself out of its parent's children either: whoever deletes a module that has a
// parent calls RemoveChild first.
//
// A module that someone keeps a pointer to without owning it can be watched (Watch): its deletion,
// by whatever path (its owner's destructor, a parent's child deletion, a model's bone clean-up, the
// world's clear), then tells the installed cModuleWatcher.
//
// No lock: the application keeps the main thread and the job thread apart while the tree changes.
#pragma once

#include "base/SearchList.h"
#include "base/String.h"

class cCommand;
class cGroup;
class cModule;
class cProperty;

// Told of the deletion of every watched module, at the start of the module's own destructor, on the
// thread that deletes it. The parts of the module's subclasses are gone by then, so the watcher only
// compares the address with the pointers it keeps and never reads the module. One watcher at a time.
class cModuleWatcher
{
public:
    // The installed watcher, or null.
    static cModuleWatcher* Get();
    // Installs watcher; null removes the installed one.
    static void Install(cModuleWatcher* watcher);

    virtual void OnWatchedModuleDeleted(cModule* module) = 0;

protected:
    ~cModuleWatcher() = default;
};

class cModule : public cSearchable
{
public:
    // Named "Unnamed", type "UNKNOWN", persistent, no parent; registers the text property "Name"
    // (number 0, default text "", sort key 0).
    cModule();
    ~cModule() override;

    // With a parent that lists it: leaves the parent's children, takes the name and is added again
    // (a taken name is counted up: "Unnamed" to "Unnamed1"). Files itself again in each of its groups.
    void SetName(const char* newName) override;
    // A script command of this module's type: classes with commands switch on GetId. Nothing here.
    virtual void OnCommand(cCommand* command);
    // Copies the object's state into the property before it is read: number 0 is the name; other
    // numbers belong to subclasses and log a level-3 message here.
    virtual void UpdateProperty(cProperty* property);
    // Applies the property to the object after it was set: number 0 renames the module; other numbers
    // belong to subclasses and log a level-3 message here.
    virtual void CommitProperty(cProperty* property);
    // The module's property lines as script ("sp" lines ending in CR LF, in descending sort-key
    // order), "Name" included and locked properties left out, whatever the persistent flag.
    virtual cString GetPropertyScript();
    // Empty when the module is not persistent. Otherwise its property lines at the indent, "Name"
    // left out, followed when recursive by one "> name" ... "<" block per written child (children in
    // name order; cameras, particle holders, helpers and transient children are left out). Running
    // the text with this module current restores the properties of the subtree.
    virtual cString GetScript(const cString& indent, bool recursive);

    const cString& GetType() const { return type; }
    cModule* GetParent() const { return parent; }
    // The parent pointer alone; no child list changes.
    void SetParent(cModule* module) { parent = module; }
    bool IsPersistent() const { return persistent; }
    void SetTransient() { persistent = false; }
    // From now on the module's deletion tells the installed watcher.
    void Watch() { watched = true; }

    // Adds child to the children (its name counted up while taken) and makes this its parent. A
    // module that already is a child of this one stays as it is.
    void AttachChild(cModule* child);
    // Takes child out of the children; its parent pointer stays.
    void RemoveChild(cModule* child);
    // The direct child of exactly that name, or null.
    cModule* FindChild(const cString& name) const;
    // This module when its name matches, else the first match depth-first through the children in
    // name order; null when there is none.
    cModule* FindDescendant(const cString& name);
    // Whether module is a child of this one (by identity) or, recursively, a descendant.
    bool IsAncestorOf(const cModule* module) const;
    // Child iteration in name order: restart goes to the first child, otherwise one further; null
    // past the last.
    cModule* GetNextChild(bool restart);
    // Switches the children to key order (descending sort keys), here and in the whole subtree.
    void SortChildren();
    // The names from just below root down to this module, joined by separator. With root null the
    // path starts at the topmost ancestor; with root the parent it is this module's name alone.
    cString GetPath(const cModule* root, const cString& separator) const;
    // The children in name order (elements are cModule).
    const cSearchList& GetChildren() const { return children; }

    // Joins the group of that name (made by the interpreter when it does not exist yet) and returns
    // it; a group already joined is returned as it is. Null, with an error logged, when there is no
    // interpreter.
    cGroup* AddToGroup(const cString& groupName);
    // Leaves the group of that name; nothing when the module is not in it.
    void RemoveFromGroup(const cString& groupName);
    bool IsInGroup(const cString& groupName) const;

    // A console line with this module's name and type as its source.
    void Log(const cString& text, int level) const;
    // Runs the script file (named without its extension) with this module current for its length.
    void RunScript(const cString& scriptName);
    // Runs one script line with module as the current module.
    static void Execute(cModule* module, const cString& line);

    // A numeric property with one value, the default.
    void RegisterProperty(const cString& name, int id, float defaultValue, int sortKey = 0);
    // A text property holding the default text.
    void RegisterStringProperty(const cString& name, int id, const cString& defaultText, int sortKey = 0);
    // Whether a property of that name exists (text or numeric).
    bool HasProperty(const cString& name) const;
    // Whether a text property of that name exists.
    bool HasStringProperty(const cString& name) const;
    // The property of exactly that name, or null; not refreshed.
    cProperty* FindProperty(const cString& name) const;
    // The properties in name order (elements are cProperty).
    const cSearchList& GetProperties() const { return properties; }
    // Value number index, refreshed from the object first (unless the number is negative); 0 when
    // there is no such value. A missing property logs a level-2 message and reads 0.
    float GetProperty(const cString& name, int index = 0);
    // Stores the value (also into a locked property) and applies it unless the property is locked
    // or its number negative.
    void SetProperty(const cString& name, float value, int index = 0);
    // The refreshed text of a text property; a missing one (a numeric one counts as missing) logs a
    // level-2 message and reads "".
    cString GetStringProperty(const cString& name);
    // Stores the text and applies it, under the same rules as SetProperty.
    void SetStringProperty(const cString& name, const cString& text);
    void LockProperty(const cString& name);

protected:
    // Told after the child list changed: a child attached, removed or renamed, the list re-sorted or
    // the children deleted. A module that keeps what it found among its children forgets it here.
    virtual void OnChildListChanged() {}

    // Each class's constructor assigns its own upper-case type ("TEXTURE", "GAMEWORLD", ...).
    cString type;
    cSearchList children;
    cSearchList properties;
    cModule* parent = nullptr;
    int childCursor = 0;
    // The groups this module belongs to, by name (elements are cGroup).
    cSearchList groups;
    bool persistent = true;
    bool watched = false;

private:
    void RegisterRecord(cProperty* property, const cString& name, int id, int sortKey);
    // A module in groups is taken out of their member lists before its name changes and filed again
    // afterwards, so every group stays in name order and finds it.
    void LeaveGroupMemberLists();
    void RejoinGroupMemberLists();

    friend class cGroup;
};
