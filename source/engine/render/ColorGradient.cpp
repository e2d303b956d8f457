// The colour curve and its two script commands.
#include "engine/render/ColorGradient.h"

#include "base/Float4.h"
#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/render/Curve.h"

namespace
{

// The four channels of a colour, blue (the lowest byte) first, as floats.
tFloat4 Channels(std::uint32_t colour)
{
    const tInt4 bytes = {static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                         static_cast<int>((colour >> 16) & 0xFFu), static_cast<int>(colour >> 24)};
    return __builtin_convertvector(bytes, tFloat4);
}

// Blended channels truncated toward zero and held to 0..255; a lane that is not a number gives 0.
std::uint32_t TruncatedChannels(tFloat4 value)
{
    const tFloat4 zero = float4::Splat(0.0f);
    const tFloat4 top = float4::Splat(255.0f);
    const tFloat4 positive = value > zero ? value : zero;
    const tInt4 bytes = __builtin_convertvector(positive < top ? positive : top, tInt4);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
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
    // The four channels at once, each as a * (1 - t) + b * t.
    const tFloat4 from = Channels(points[span.index - 1].color);
    const tFloat4 to = Channels(points[span.index].color);
    return TruncatedChannels(from * float4::Splat(1.0f - span.t) + to * float4::Splat(span.t));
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
