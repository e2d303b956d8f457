/*
 * Turns one recorded graphics call into a line of text that can be compared with an expected
 * string. Text() joins the call's name from CallName, the argument list from Arguments and a
 * suffix chosen by the result. Arguments decides which fields of the record count for that call
 * and writes them through the small helpers. Tables of value and name pairs supply the wording,
 * and a value missing from its table is written as a decimal number. The record is only read, and
 * no state is kept between calls.
 */
#include "platform/gfx/RecordedCall.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

namespace {

// One row of a lookup table. The names are string literals, so the pointers stay valid for the
// whole run.
struct cName {
    uint32_t value;
    const char* name;
};

// Name() searches from the top and stops at the first match, so the order of rows matters only if
// two rows share a value.
const cName kRenderStateNames[] = {
    {RenderState::ZEnable, "ZEnable"},
    {RenderState::FillMode, "FillMode"},
    {RenderState::ZWriteEnable, "ZWriteEnable"},
    {RenderState::AlphaTestEnable, "AlphaTestEnable"},
    {RenderState::SrcBlend, "SrcBlend"},
    {RenderState::DestBlend, "DestBlend"},
    {RenderState::CullMode, "CullMode"},
    {RenderState::ZFunc, "ZFunc"},
    {RenderState::AlphaRef, "AlphaRef"},
    {RenderState::AlphaFunc, "AlphaFunc"},
    {RenderState::AlphaBlendEnable, "AlphaBlendEnable"},
    {RenderState::FogEnable, "FogEnable"},
    {RenderState::SpecularEnable, "SpecularEnable"},
    {RenderState::FogColor, "FogColor"},
    {RenderState::FogTableMode, "FogTableMode"},
    {RenderState::FogStart, "FogStart"},
    {RenderState::FogEnd, "FogEnd"},
    {RenderState::FogDensity, "FogDensity"},
    {RenderState::TextureFactor, "TextureFactor"},
    {RenderState::Lighting, "Lighting"},
    {RenderState::Ambient, "Ambient"},
    {RenderState::ColorVertex, "ColorVertex"},
    {RenderState::LocalViewer, "LocalViewer"},
    {RenderState::DiffuseMaterialSource, "DiffuseMaterialSource"},
    {RenderState::SpecularMaterialSource, "SpecularMaterialSource"},
    {RenderState::AmbientMaterialSource, "AmbientMaterialSource"},
    {RenderState::EmissiveMaterialSource, "EmissiveMaterialSource"},
    {RenderState::MultisampleAntialias, "MultisampleAntialias"},
    {RenderState::ScissorTestEnable, "ScissorTestEnable"},
};

const cName kFilterNames[] = {
    {FilterKind::Mag, "Mag"},
    {FilterKind::Min, "Min"},
    {FilterKind::Mip, "Mip"},
};

const cName kStageStateNames[] = {
    {StageState::ColorOp, "ColorOp"},
    {StageState::ColorArg1, "ColorArg1"},
    {StageState::ColorArg2, "ColorArg2"},
    {StageState::AlphaOp, "AlphaOp"},
    {StageState::AlphaArg1, "AlphaArg1"},
    {StageState::AlphaArg2, "AlphaArg2"},
    {StageState::TexCoordIndex, "TexCoordIndex"},
    {StageState::TextureTransformFlags, "TextureTransformFlags"},
};

// Results are signed in the record, so they are cast to unsigned here and again in Text(); both
// sides must use the same cast to match. An unlisted result of -1 would be written as 4294967295.
const cName kResultNames[] = {
    {uint32_t(GfxResult::Ok), "Ok"},
    {uint32_t(GfxResult::DeviceLost), "DeviceLost"},
    {uint32_t(GfxResult::DeviceNotReset), "DeviceNotReset"},
    {uint32_t(GfxResult::NotAvailable), "NotAvailable"},
    {uint32_t(GfxResult::InvalidCall), "InvalidCall"},
    {uint32_t(GfxResult::OutOfVideoMemory), "OutOfVideoMemory"},
    {uint32_t(GfxResult::DriverInternalError), "DriverInternalError"},
};

const cName kFormatNames[] = {
    {PixelFormat::Unknown, "Unknown"},
    {PixelFormat::A8R8G8B8, "A8R8G8B8"},
    {PixelFormat::X8R8G8B8, "X8R8G8B8"},
    {PixelFormat::R5G6B5, "R5G6B5"},
    {PixelFormat::A8, "A8"},
    {PixelFormat::D24X8, "D24X8"},
    {PixelFormat::D16, "D16"},
    {PixelFormat::Index16, "Index16"},
    {PixelFormat::Index32, "Index32"},
};

// The value is looked up whole, not bit by bit: two usage flags set together match no row and come
// out as one decimal number.
const cName kUsageNames[] = {
    {0, "0"},
    {TextureUsage::RenderTarget, "RenderTarget"},
    {TextureUsage::Dynamic, "Dynamic"},
    {TextureUsage::AutoGenMipmap, "AutoGenMipmap"},
};

const cName kPoolNames[] = {
    {MemoryPool::Default, "Default"},
    {MemoryPool::Managed, "Managed"},
    {MemoryPool::SystemMem, "SystemMem"},
};

const cName kTransformNames[] = {
    {MatrixKind::View, "View"},
    {MatrixKind::Projection, "Projection"},
    {MatrixKind::World, "World"},
};

const cName kPrimitiveNames[] = {
    {PrimitiveKind::LineList, "LineList"},
    {PrimitiveKind::TriangleList, "TriangleList"},
};

const cName kLightNames[] = {
    {LightKind::Point, "Point"},
    {LightKind::Spot, "Spot"},
    {LightKind::Directional, "Directional"},
};

// N is deduced from the table passed in, so a row can be added to a table without updating a
// count.
template <size_t N>
std::string Name(const cName (&names)[N], uint32_t value)
{
    for (const cName& entry : names)
        if (entry.value == value)
            return entry.name;
    return std::to_string(value);
}

// Formats like printf. The text ends after 255 characters, the buffer less its terminator, so
// pieces without a known bound, such as object labels, are joined with + by the callers instead of
// being passed through here. Strings must be passed as const char*, since a std::string cannot be
// read back by %s.
std::string Format(const char* format, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

// Joins the values with single spaces: 1, 0.5 and 0 give "1 0.5 0". Each value is formatted on its
// own, so a 16-value matrix is not held to the buffer size in Format. %g keeps six significant
// digits, so values that differ only beyond those read the same.
std::string Floats(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Format(i ? " %g" : "%g", double(values[i]));
    return text;
}

// Four floats in the order red, green, blue, alpha, unlike the colour of Clear, which is one
// packed number written in hexadecimal.
std::string Color(const cGfxColorValue& c)
{
    const float values[4] = {c.r, c.g, c.b, c.a};
    return Floats(values, 4);
}

std::string Vector(const cGfxVector& v)
{
    const float values[3] = {v.x, v.y, v.z};
    return Floats(values, 3);
}

std::string TransformName(uint32_t kind)
{
    // Eight consecutive kinds starting at Texture0 are texture matrices: Texture0 + 3 gives
    // "Texture3", while Texture0 + 8 is past the range and goes to the table lookup.
    if (kind >= MatrixKind::Texture0 && kind < MatrixKind::Texture0 + 8)
        return "Texture" + std::to_string(kind - MatrixKind::Texture0);
    return Name(kTransformNames, kind);
}

std::string ClearFlags(uint32_t flags)
{
    // Only these exact combinations are named. If another bit is set as well, the whole value is
    // written as a number, so no flag is silently dropped from the text.
    if (flags == (ClearFlag::Target | ClearFlag::ZBuffer))
        return "Target|ZBuffer";
    if (flags == ClearFlag::Target)
        return "Target";
    if (flags == ClearFlag::ZBuffer)
        return "ZBuffer";
    return std::to_string(flags);
}

std::string Params(const cGfxPresentParams& p)
{
    // Reads for example "800x600 X8R8G8B8 windowed depth D16 interval 1", with the interval in
    // hexadecimal. Without a depth buffer the depth reads "none", whatever depthFormat holds. The
    // strings returned by Name live until the end of this full expression, so their c_str()
    // pointers are still valid while Format runs.
    return Format("%ux%u %s %s depth %s interval %x", p.backBufferWidth, p.backBufferHeight,
                  Name(kFormatNames, p.backBufferFormat).c_str(), p.windowed ? "windowed" : "fullscreen",
                  p.hasDepthBuffer ? Name(kFormatNames, p.depthFormat).c_str() : "none", p.presentationInterval);
}

std::string Arguments(const cRecordedCall& c)
{
    const uint32_t* a = c.args;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a call added to eGfxCall but not here.
    switch (c.call) {
    case eGfxCall::GetLimits:
    case eGfxCall::GetDesktopMode:
    case eGfxCall::TestDevice:
    case eGfxCall::Present:
    case eGfxCall::BeginDrawing:
    case eGfxCall::EndDrawing:
    case eGfxCall::GetTarget:
    case eGfxCall::GetBackBuffer: return "";
    case eGfxCall::CreateDevice: return Format("%x, ", a[0]) + Params(c.params);
    case eGfxCall::Reset: return Params(c.params);
    // The stencil value sits in args[2] and z in its own float field, so the text puts z back
    // between colour and stencil, as in the call.
    case eGfxCall::Clear: return Format("%s, %08x, %g, %u", ClearFlags(a[0]).c_str(), a[1], double(c.z), a[2]);
    // Only the state is named; its value is written as an unsigned number whatever the state.
    case eGfxCall::SetState: return Name(kRenderStateNames, a[0]) + Format(", %u", a[1]);
    case eGfxCall::SetFilter: return Format("%u, ", a[0]) + Name(kFilterNames, a[1]) + Format(", %u", a[2]);
    case eGfxCall::SetStageState: return Format("%u, ", a[0]) + Name(kStageStateNames, a[1]) + Format(", %u", a[2]);
    case eGfxCall::SetMatrix: return TransformName(a[0]) + ", " + Floats(c.matrix, 16);
    case eGfxCall::SetMaterial: {
        const cGfxMaterial& m = c.material;
        return "diffuse " + Color(m.diffuse) + ", ambient " + Color(m.ambient) + ", specular " + Color(m.specular) +
               ", emissive " + Color(m.emissive) + Format(", power %g", double(m.power));
    }
    case eGfxCall::SetLight: {
        const cGfxLight& l = c.light;
        std::string text = Format("%u, ", a[0]) + Name(kLightNames, l.kind) + ", diffuse " + Color(l.diffuse) +
                           ", specular " + Color(l.specular) + ", ambient " + Color(l.ambient);
        // A directional light ends with its direction; the other kinds are described by position,
        // range and attenuation instead.
        if (l.kind == LightKind::Directional)
            return text + ", direction " + Vector(l.direction);
        const float attenuation[3] = {l.attenuation0, l.attenuation1, l.attenuation2};
        return text + ", position " + Vector(l.position) + Format(", range %g", double(l.range)) + ", attenuation " +
               Floats(attenuation, 3);
    }
    case eGfxCall::EnableLight: return Format("%u, %u", a[0], a[1]);
    case eGfxCall::BindTexture: return Format("%u, ", a[0]) + c.object;
    case eGfxCall::SetScissor: return Format("%d, %d, %d, %d", c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    case eGfxCall::SetVertexFormat: return Format("%x", a[0]);
    case eGfxCall::DrawIndexed:
        // The copied vertex and index bytes are left out, so two draws with different data can
        // read the same; a test that cares must compare the record's vertices and indices.
        return Name(kPrimitiveNames, a[0]) + Format(", %u, %u, %u, ", a[1], a[2], a[3]) + Name(kFormatNames, a[4]) +
               Format(", %u", a[5]);
    case eGfxCall::SetTarget: return c.object;
    case eGfxCall::CreateTexture:
        return Format("%u, %u, %u, ", a[0], a[1], a[2]) + Name(kUsageNames, a[3]) + ", " + Name(kFormatNames, a[4]) +
               ", " + Name(kPoolNames, a[5]);
    case eGfxCall::CopySurface: return c.object + ", " + c.destination + Format(", %u", a[0]);
    case eGfxCall::ReadTarget: return c.object + ", " + c.destination;
    }
    return "";
}

// The switch must be kept in step with eGfxCall, as the one in Arguments must; "?" is left for a
// value outside the enumeration.
const char* CallName(eGfxCall call)
{
    switch (call) {
    case eGfxCall::GetLimits: return "GetLimits";
    case eGfxCall::GetDesktopMode: return "GetDesktopMode";
    case eGfxCall::CreateDevice: return "CreateDevice";
    case eGfxCall::TestDevice: return "TestDevice";
    case eGfxCall::Reset: return "Reset";
    case eGfxCall::Present: return "Present";
    case eGfxCall::BeginDrawing: return "BeginDrawing";
    case eGfxCall::EndDrawing: return "EndDrawing";
    case eGfxCall::Clear: return "Clear";
    case eGfxCall::SetState: return "SetState";
    case eGfxCall::SetFilter: return "SetFilter";
    case eGfxCall::SetStageState: return "SetStageState";
    case eGfxCall::SetMatrix: return "SetMatrix";
    case eGfxCall::SetMaterial: return "SetMaterial";
    case eGfxCall::SetLight: return "SetLight";
    case eGfxCall::EnableLight: return "EnableLight";
    case eGfxCall::BindTexture: return "BindTexture";
    case eGfxCall::SetScissor: return "SetScissor";
    case eGfxCall::SetVertexFormat: return "SetVertexFormat";
    case eGfxCall::DrawIndexed: return "DrawIndexed";
    case eGfxCall::GetTarget: return "GetTarget";
    case eGfxCall::GetBackBuffer: return "GetBackBuffer";
    case eGfxCall::SetTarget: return "SetTarget";
    case eGfxCall::CreateTexture: return "CreateTexture";
    case eGfxCall::CopySurface: return "CopySurface";
    case eGfxCall::ReadTarget: return "ReadTarget";
    }
    return "?";
}

}  // namespace

// "Name(arguments)", then " = handed-out object" for the getters and " -> result" for a failure.
std::string cRecordedCall::Text() const
{
    std::string text = std::string(CallName(call)) + "(" + Arguments(*this) + ")";
    // The object field holds an argument for some calls and a returned object for others. Only
    // these three print it after the parentheses, and only on success: a GetTarget given a null
    // pointer reads "GetTarget() -> InvalidCall".
    const bool handsOut =
        call == eGfxCall::GetTarget || call == eGfxCall::GetBackBuffer || call == eGfxCall::CreateTexture;
    if (handsOut && result == GfxResult::Ok)
        text += " = " + object;
    if (result != GfxResult::Ok)
        text += " -> " + Name(kResultNames, uint32_t(result));
    return text;
}

}  // namespace platform
