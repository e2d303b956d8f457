// A named set of modules ("Bugs", "WayPoints", "PhysicsEntities", ...), kept by the interpreter and
// made on first use. Members are held by identity: a group never renames a module, modules of equal
// names stand side by side (in name order, then by address), and a module that renames itself files
// itself again in each of its groups, so every member stays findable and the walk stays in name
// order. Modules join and leave only through cModule::AddToGroup and RemoveFromGroup, which keep the
// group's members and the module's own list of groups in step.
#pragma once

#include "base/SearchList.h"

class cModule;

class cGroup : public cSearchable
{
public:
    cGroup();
    // Takes itself out of every member's list of groups; the members stay alive.
    ~cGroup() override;

    // The members in name order (elements are cModule).
    const cSearchList& GetMembers() const { return members; }

private:
    void AddMember(cModule* module);
    void RemoveMember(cModule* module);

    cSearchList members;

    friend class cModule;
};
