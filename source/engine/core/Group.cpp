#include "engine/core/Group.h"

#include "engine/core/Module.h"

cGroup::cGroup()
{
    members.AllowEqualNames();
}

cGroup::~cGroup()
{
    // A module that outlives its group must not keep a pointer to it.
    for (int i = 0; i < members.GetCount(); ++i)
        static_cast<cModule*>(members.GetAt(i))->groups.Remove(this);
    members.Clear();
}

void cGroup::AddMember(cModule* module)
{
    members.Add(module);
}

void cGroup::RemoveMember(cModule* module)
{
    members.Remove(module);
}
