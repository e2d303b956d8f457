// The colour curve and its two script commands.
#include "engine/render/ColorGradient.h"

#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/render/Curve.h"

namespace
{

// A blended channel truncated toward zero; a key that is not a number blends to nothing.
std::uint32_t TruncatedChannel(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value < 255.0f ? static_cast<std::uint32_t>(value) : 255u;
}

} // namespace

cColorGradient::cColorGradient()
{
    SetName("ColorGradient");
    type = "COLORGRADIENT";
    cInterpreter* interpreter = cInterpreter::GetInterpreter();
    if (interpreter != nullptr && !interpreter->HasCommandsOf(type))
    {
        interpreter->AddCommand(this, CommandClear, "clear");
        interpreter->AddCommand(this, CommandAddColor, "addcolor 0.0f FFFFFFFF");
    }
}

cColorGradient::~cColorGradient()
{
    points.Clear();
}

void cColorGradient::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandClear:
        Clear();
        break;
    case CommandAddColor:
        AddColor(command->GetArg(0)->GetFloat(), command->GetArg(1)->GetInt());
        break;
    default:
        break;
    }
}

std::uint32_t cColorGradient::Evaluate(float key) const
{
    if (points.GetCount() == 0)
        return 0;
    const cCurveSpan span = FindCurveSpan(points, key);
    if (!span.inside)
        return points[span.index].color;
    const std::uint32_t from = points[span.index - 1].color;
    const std::uint32_t to = points[span.index].color;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float a = static_cast<float>((from >> shift) & 0xFFu);
        const float b = static_cast<float>((to >> shift) & 0xFFu);
        result |= TruncatedChannel(a * (1.0f - span.t) + b * span.t) << shift;
    }
    return result;
}

void cColorGradient::AddColor(float key, std::uint32_t color)
{
    SetCurvePoint(points, cColorGradientPoint{key, color});
}

void cColorGradient::Clear()
{
    points.SetSize(0);
}

int cColorGradient::FindKey(float key) const
{
    return FindCurveKey(points, key);
}
