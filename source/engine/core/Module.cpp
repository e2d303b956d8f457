/*
 * Keeps a tree of named nodes consistent while they are renamed, attached, grouped and deleted,
 * and gives scripts access to object state through named properties. Child lists and group member
 * lists are sorted by name, so SetName and AttachChild take a module out of its groups before its
 * name changes and file it again afterwards. A property record is a transfer place: getters have
 * UpdateProperty fill it, setters fill it and call CommitProperty. Joining groups and running
 * scripts go through the installed cScriptHost; without one these calls only log a message.
 */
#include "engine/core/Module.h"

#include "engine/core/Console.h"
#include "engine/core/Group.h"
#include "engine/core/Property.h"
#include "engine/core/ScriptHost.h"

#include <atomic>

namespace
{

// Installed and removed on the main thread while no job runs; read by both threads.
std::atomic<cModuleWatcher*> installedWatcher{nullptr};

} // namespace

cModuleWatcher* cModuleWatcher::Get()
{
    return installedWatcher.load(std::memory_order_acquire);
}

void cModuleWatcher::Install(cModuleWatcher* watcher)
{
    // The release store pairs with the acquire load in Get, so a thread that sees the pointer also
    // sees the watcher's finished construction.
    installedWatcher.store(watcher, std::memory_order_release);
}

cModule::cModule() : type("UNKNOWN")
{
    name = "Unnamed";
    // Number 0 ties this record to the name in UpdateProperty and CommitProperty; the empty
    // default gives way to the name at the first refreshed read.
    RegisterStringProperty("Name", 0, "", 0);
}

cModule::~cModule()
{
    if (watched)
    {
        if (cModuleWatcher* watcher = cModuleWatcher::Get())
            watcher->OnWatchedModuleDeleted(this);
    }
    // Sent for watched and unwatched modules alike, since the host may hold this one as its
    // current module.
    if (cScriptHost* host = cScriptHost::Get())
        host->OnModuleDestroyed(this);
    properties.DeleteAll();
    // The children live on; a pointer to this module would dangle in each of them.
    for (int i = 0; i < children.GetCount(); ++i)
    {
        cModule* child = static_cast<cModule*>(children.GetAt(i));
        // SetParent can have given the child another parent while it stayed in this list; that
        // pointer is left alone.
        if (child->parent == this)
            child->parent = nullptr;
    }
    children.Empty();
    // Each pass also takes the last group out of this module's own list, which is what ends the
    // loop; the group itself is not deleted.
    while (groups.GetCount() > 0)
    {
        cGroup* group = static_cast<cGroup*>(groups.GetAt(groups.GetCount() - 1));
        group->RemoveMember(this);
        groups.Remove(group);
    }
}

void cModule::SetName(const char* newName)
{
    const cString newNameCopy(newName); // newName may point into this module's own name
    LeaveGroupMemberLists();
    // The parent pointer alone proves nothing, since SetParent changes no list. The module must be
    // found under its old name, or a mere rename would add an unlisted module to the parent.
    const bool listed = parent != nullptr && parent->children.Find(name) == this;
    if (listed)
        parent->children.Remove(this);
    name = newNameCopy;
    if (listed)
    {
        // Add may change the name once more: renaming to "Lamp" beside an existing "Lamp" gives
        // "Lamp1". The groups are therefore rejoined only after this.
        parent->children.Add(this);
        parent->OnChildListChanged();
    }
    RejoinGroupMemberLists();
}

void cModule::OnCommand(cCommand*)
{
}

void cModule::UpdateProperty(cProperty* property)
{
    if (property->GetId() == 0)
        property->SetText(name);
    else
        Log("Cannot update property '" + property->GetName() + "'. Update not implemented.", 3);
}

void cModule::CommitProperty(cProperty* property)
{
    if (property->GetId() == 0)
        SetName(property->GetText());
    else
        Log("Cannot commit property '" + property->GetName() + "'. Commit not implemented.", 3);
}

void cModule::AttachChild(cModule* child)
{
    // Find goes by name: null means the name is free, child itself means it is already listed, and
    // another module means Add will have to change child's name.
    const cSearchable* holder = children.Find(child->name);
    if (holder == child)
        return;
    // A taken name is counted up by the list itself, behind the module's SetName.
    const bool renamed = holder != nullptr;
    if (renamed)
        child->LeaveGroupMemberLists();
    children.Add(child);
    if (renamed)
        child->RejoinGroupMemberLists();
    child->parent = this;
    OnChildListChanged();
}

void cModule::RemoveChild(cModule* child)
{
    children.Remove(child);
    OnChildListChanged();
}

cModule* cModule::FindChild(const cString& childName) const
{
    return static_cast<cModule*>(children.Find(childName));
}

cModule* cModule::FindDescendant(const cString& descendantName)
{
    if (name == descendantName)
        return this;
    for (int i = 0; i < children.GetCount(); ++i)
    {
        if (cModule* found = static_cast<cModule*>(children.GetAt(i))->FindDescendant(descendantName))
            return found;
    }
    return nullptr;
}

bool cModule::IsAncestorOf(const cModule* module) const
{
    for (int i = 0; i < children.GetCount(); ++i)
    {
        const cModule* child = static_cast<const cModule*>(children.GetAt(i));
        if (child == module || child->IsAncestorOf(module))
            return true;
    }
    return false;
}

cModule* cModule::GetNextChild(bool restart)
{
    // Each module has a single cursor, so nested walks over the same children disturb each other.
    // A walk begins with restart true; a first call without it steps from 0 to 1 and passes over
    // the first child.
    if (restart)
        childCursor = 0;
    else
        ++childCursor;
    if (childCursor < 0 || childCursor >= children.GetCount())
        return nullptr;
    return static_cast<cModule*>(children.GetAt(childCursor));
}

void cModule::SortChildren()
{
    children.SortIndex();
    OnChildListChanged();
    for (int i = 0; i < children.GetCount(); ++i)
        static_cast<cModule*>(children.GetAt(i))->SortChildren();
}

cString cModule::GetPath(const cModule* root, const cString& separator) const
{
    cString path = name;
    const cModule* module = this;
    // For A above B above C, called on C with separator "/": a null root gives "A/B/C", while root
    // A stops the climb at B and gives "B/C".
    while (module->parent != root)
    {
        // Reached when root is this module itself, which gives its name alone, or is no ancestor,
        // which gives the path from the topmost one.
        if (module->parent == nullptr || module == root)
            break;
        path = module->parent->name + separator + path;
        module = module->parent;
    }
    return path;
}

cGroup* cModule::AddToGroup(const cString& groupName)
{
    if (cGroup* joined = static_cast<cGroup*>(groups.Find(groupName)))
        return joined;
    cScriptHost* host = cScriptHost::Get();
    cGroup* group = host != nullptr ? host->GetGroup(groupName) : nullptr;
    if (group == nullptr)
    {
        Log("Cannot join group '" + groupName + "'. No interpreter.", 4);
        return nullptr;
    }
    // Membership is recorded on both sides, in the group and here; RemoveFromGroup and the
    // destructor undo both.
    group->AddMember(this);
    groups.Add(group);
    return group;
}

void cModule::RemoveFromGroup(const cString& groupName)
{
    cGroup* group = static_cast<cGroup*>(groups.Find(groupName));
    if (group == nullptr)
        return;
    group->RemoveMember(this);
    groups.Remove(group);
}

bool cModule::IsInGroup(const cString& groupName) const
{
    return groups.Find(groupName) != nullptr;
}

void cModule::LeaveGroupMemberLists()
{
    // The module's own groups list stays as it is, because RejoinGroupMemberLists reads it to know
    // where to return.
    for (int i = 0; i < groups.GetCount(); ++i)
        static_cast<cGroup*>(groups.GetAt(i))->RemoveMember(this);
}

void cModule::RejoinGroupMemberLists()
{
    for (int i = 0; i < groups.GetCount(); ++i)
        static_cast<cGroup*>(groups.GetAt(i))->AddMember(this);
}

void cModule::Log(const cString& text, int level) const
{
    cConsole::Log(text, level, name, type);
}

void cModule::RunScript(const cString& scriptName)
{
    if (cScriptHost* host = cScriptHost::Get())
        host->RunFile(scriptName, this);
    else
        Log("Cannot run script '" + scriptName + "'. No interpreter.", 4);
}

void cModule::Execute(cModule* module, const cString& line)
{
    if (cScriptHost* host = cScriptHost::Get())
        host->ExecuteLine(module, line);
    else
        cConsole::Log("Cannot execute '" + line + "'. No interpreter.", 4, "", "");
}

void cModule::RegisterProperty(const cString& propertyName, int id, float defaultValue, int sortKey)
{
    // Tested before the record is created, so a duplicate allocates nothing and the first
    // registration stays: a subclass cannot replace "Name" this way.
    if (HasProperty(propertyName))
    {
        Log("Cannot register property '" + propertyName + "'. Name already exists.", 3);
        return;
    }
    cProperty* property = ZNEW cProperty(false);
    // Gives the record its one value; with none, GetPropertyScript would write no line for it.
    property->SetValue(defaultValue, 0);
    RegisterRecord(property, propertyName, id, sortKey);
}

void cModule::RegisterStringProperty(const cString& propertyName, int id, const cString& defaultText, int sortKey)
{
    if (HasProperty(propertyName))
    {
        Log("Cannot register property '" + propertyName + "'. Name already exists.", 3);
        return;
    }
    cProperty* property = ZNEW cProperty(true);
    property->SetText(defaultText);
    RegisterRecord(property, propertyName, id, sortKey);
}

void cModule::RegisterRecord(cProperty* property, const cString& propertyName, int id, int sortKey)
{
    property->SetNameAndId(propertyName, id);
    property->SetKey(sortKey);
    properties.AddNamed(property, propertyName);
}

cProperty* cModule::FindProperty(const cString& propertyName) const
{
    return static_cast<cProperty*>(properties.Find(propertyName));
}

bool cModule::HasProperty(const cString& propertyName) const
{
    return FindProperty(propertyName) != nullptr;
}

bool cModule::HasStringProperty(const cString& propertyName) const
{
    const cProperty* property = FindProperty(propertyName);
    return property != nullptr && property->IsString();
}

float cModule::GetProperty(const cString& propertyName, int index)
{
    cProperty* property = FindProperty(propertyName);
    if (property == nullptr)
    {
        Log("Cannot get property '" + propertyName + "'. Property not found.", 2);
        return 0.0f;
    }
    // The refresh also runs for a locked property, so a value that SetProperty stored there can
    // give way to the object's own state at the next read.
    if (property->GetId() >= 0)
        UpdateProperty(property);
    return property->GetValue(index);
}

void cModule::SetProperty(const cString& propertyName, float value, int index)
{
    cProperty* property = FindProperty(propertyName);
    if (property == nullptr)
    {
        Log("Cannot set property '" + propertyName + "'. Property not found.", 2);
        return;
    }
    property->SetValue(value, index);
    if (property->GetId() >= 0 && !property->IsLocked())
        CommitProperty(property);
}

cString cModule::GetStringProperty(const cString& propertyName)
{
    cProperty* property = FindProperty(propertyName);
    if (property == nullptr || !property->IsString())
    {
        Log("Cannot get string property '" + propertyName + "'. Property not found.", 2);
        return cString();
    }
    if (property->GetId() >= 0)
        UpdateProperty(property);
    return property->GetText();
}

void cModule::SetStringProperty(const cString& propertyName, const cString& text)
{
    cProperty* property = FindProperty(propertyName);
    if (property == nullptr || !property->IsString())
    {
        Log("Cannot set string property '" + propertyName + "'. Property not found.", 2);
        return;
    }
    property->SetText(text);
    // Setting "Name" to a taken "Lamp" ends in SetName and the parent list's Add; the next
    // GetStringProperty refreshes the record and returns "Lamp1".
    if (property->GetId() >= 0 && !property->IsLocked())
        CommitProperty(property);
}

void cModule::LockProperty(const cString& propertyName)
{
    cProperty* property = FindProperty(propertyName);
    if (property == nullptr)
    {
        Log("Cannot lock property '" + propertyName + "'. Property not found.", 2);
        return;
    }
    property->Lock();
}
