// How a module writes itself, and optionally its subtree, as lines of the script language: the text
// that, run later with the module current, restores it. Lines end in CR LF, nesting is one TAB per
// level, numbers have ten decimals, names and texts stand in double quotes without escaping.
#include "engine/core/Module.h"

#include "engine/core/Property.h"

namespace
{

const char LineEnd[] = "\r\n";

// The "sp" lines of the module's properties in descending sort-key order. Each property with a
// number is refreshed from the object first, also one that is not written afterwards.
cString PropertyLines(cModule* module, cSearchList& properties, const cString& indent, bool leaveOutName)
{
    cString lines;
    for (int i = 0; i < properties.GetCount(); ++i)
    {
        cProperty* property = static_cast<cProperty*>(properties.GetIndexed(i));
        if (property->GetId() >= 0)
            module->UpdateProperty(property);
        if (leaveOutName && property->GetName() == "Name")
            continue;
        if (property->IsLocked())
            continue;
        if (property->IsString())
        {
            lines += indent;
            lines += "sp \"";
            lines += property->GetName();
            lines += "\" \"";
            lines += property->GetText();
            lines += "\"";
            lines += LineEnd;
        }
        else if (property->GetValueCount() > 0)
        {
            lines += indent;
            lines += "sp \"";
            lines += property->GetName();
            lines += "\"";
            for (int v = 0; v < property->GetValueCount(); ++v)
            {
                lines += " ";
                lines += cString(property->GetValue(v), 0, 10);
            }
            lines += LineEnd;
        }
    }
    return lines;
}

// Cameras, particle holders and helpers are made by the code that needs them, never by a script.
bool IsWrittenChild(const cModule* child)
{
    return child->GetType() != "PARTICLEHOLDER" && child->GetType() != "CAMERA" && !child->IsInGroup("Helpers") &&
        child->IsPersistent();
}

} // namespace

cString cModule::GetPropertyScript()
{
    return PropertyLines(this, properties, "", false);
}

cString cModule::GetScript(const cString& indent, bool recursive)
{
    if (!persistent)
        return cString();
    cString script = PropertyLines(this, properties, indent, true);
    if (!recursive)
        return script;
    const cString childIndent = indent + "\t";
    for (int i = 0; i < children.GetCount(); ++i)
    {
        cModule* child = static_cast<cModule*>(children.GetAt(i));
        if (!IsWrittenChild(child))
            continue;
        script += LineEnd;
        script += indent;
        script += "> \"";
        script += child->GetName();
        script += "\"";
        script += LineEnd;
        script += child->GetScript(childIndent, true);
        script += childIndent;
        script += "<";
        script += LineEnd;
        script += LineEnd;
    }
    return script;
}
