// The float curve and its two script commands.
#include "engine/render/Characteristic.h"

#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/render/Curve.h"

// Holds a float curve as a point list sorted by key, filled by script commands or by code and read
// by interpolation. The type is set before the interpreter is asked, since commands are registered
// per type: later instances find them present and add none.
cCharacteristic::cCharacteristic()
{
    SetName("Characteristic");
    type = "CHARACTERISTIC";
    cInterpreter* interpreter = cInterpreter::GetInterpreter();
    if (interpreter != nullptr && !interpreter->HasCommandsOf(type))
    {
        interpreter->AddCommand(this, CommandClear, "clear");
        interpreter->AddCommand(this, CommandAddValue, "addvalue 0.0f 0.0f");
    }
}

cCharacteristic::~cCharacteristic()
{
    points.Clear();
}

void cCharacteristic::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandClear:
        Clear();
        break;
    case CommandAddValue:
        AddValue(command->GetArg(0)->GetFloat(), command->GetArg(1)->GetFloat());
        break;
    default:
        break;
    }
}

float cCharacteristic::Evaluate(float key) const
{
    if (points.GetCount() == 0)
        return 0.0f;
    const cCurveSpan span = FindCurveSpan(points, key);
    // Outside the keys, the index names the end point to hold; inside, it names the upper
    // neighbour, so index - 1 exists.
    if (!span.inside)
        return points[span.index].value;
    // Values 2 and 4 with t 0.25 give 2 x 0.75 + 4 x 0.25 = 2.5.
    return points[span.index - 1].value * (1.0f - span.t) + points[span.index].value * span.t;
}

void cCharacteristic::AddValue(float key, float value)
{
    SetCurvePoint(points, cCharacteristicPoint{key, value});
}

void cCharacteristic::Clear()
{
    points.SetSize(0);
}

int cCharacteristic::FindKey(float key) const
{
    return FindCurveKey(points, key);
}
