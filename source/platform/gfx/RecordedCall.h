// One call made on a recording system or device, with its arguments, and its text form for tests:
//   SetState(Lighting, 0)        SetFilter(1, Mip, 2)
//   Clear(Target|ZBuffer, ff000000, 1, 0)   DrawIndexed(TriangleList, 0, 4, 2, Index16, 24)
//   CreateTexture(128, 128, 1, RenderTarget, A8R8G8B8, Default) = Texture1
//   CopySurface(BackBuffer, Texture1.Level0, 2)   ReadTarget(Texture1.Level0, Texture2.Level0)
// States and values are named where the contract names them, else written as numbers.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <string>
#include <vector>

namespace platform {

enum class eGfxCall {
    GetLimits,
    GetDesktopMode,
    CreateDevice,
    TestDevice,
    Reset,
    Present,
    BeginDrawing,
    EndDrawing,
    Clear,
    SetState,
    SetFilter,
    SetStageState,
    SetMatrix,
    SetMaterial,
    SetLight,
    EnableLight,
    BindTexture,
    SetScissor,
    SetVertexFormat,
    DrawIndexed,
    GetTarget,
    GetBackBuffer,
    SetTarget,
    CreateTexture,
    CopySurface,
    ReadTarget,
};

struct cRecordedCall {
    eGfxCall call = eGfxCall::BeginDrawing;
    // The integer arguments in call order (DrawIndexed: kind, first vertex, vertex count,
    // primitive count, index format, stride; CreateTexture: width, height, levels, usage, format, pool;
    // CopySurface: the filter).
    uint32_t args[6] = {};
    float z = 0;  // Clear
    float matrix[16] = {};
    cGfxMaterial material;
    cGfxLight light;
    cGfxRect rect;
    cGfxPresentParams params;             // CreateDevice and Reset: as chosen (as asked when they failed)
    std::string object;                   // the surface or texture passed or handed out, by label; "null" for none
    std::string destination;              // CopySurface and ReadTarget: the surface copied into
    std::vector<unsigned char> vertices;  // DrawIndexed: copies of the drawn vertex range
    std::vector<unsigned char> indices;   // and of the indices
    int32_t result = GfxResult::Ok;

    std::string Text() const;
};

}  // namespace platform
