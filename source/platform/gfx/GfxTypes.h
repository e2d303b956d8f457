// Numbers and plain records of the graphics device contract. The numeric values are the ones material
// scripts and the engine's state records carry, so they must not change.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {

// Result codes of every device call; negative values are failures.
namespace GfxResult {
enum : int32_t {
    Ok = 0,
    DeviceLost = int32_t(0x88760868u),
    DeviceNotReset = int32_t(0x88760869u),
    NotAvailable = int32_t(0x8876086Au),
    InvalidCall = int32_t(0x8876086Cu),
    OutOfVideoMemory = int32_t(0x8876017Cu),
    DriverInternalError = int32_t(0x88760827u),
};
}

namespace RenderState {
enum : uint32_t {
    ZEnable = 7,
    FillMode = 8,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    FogColor = 34,
    FogTableMode = 35,
    FogStart = 36,    // float, passed as its bit pattern
    FogEnd = 37,      // float, passed as its bit pattern
    FogDensity = 38,  // float, passed as its bit pattern
    TextureFactor = 60,
    Lighting = 137,
    Ambient = 139,
    ColorVertex = 141,
    LocalViewer = 142,
    DiffuseMaterialSource = 145,
    SpecularMaterialSource = 146,
    AmbientMaterialSource = 147,
    EmissiveMaterialSource = 148,
    MultisampleAntialias = 161,
    ScissorTestEnable = 174,
};
}

namespace FilterKind {
enum : uint32_t { Mag = 5, Min = 6, Mip = 7 };
}

namespace StageState {
enum : uint32_t {
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    TexCoordIndex = 11,
    TextureTransformFlags = 24,
};
}

// Stage operations and arguments (values of the stage states above).
namespace StageOp {
enum : uint32_t { Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2x = 5, BlendFactorAlpha = 14 };
}
namespace StageArg {
enum : uint32_t { Diffuse = 0, Current = 1, Texture = 2, TFactor = 3 };
}
namespace TexCoordIndex {
enum : uint32_t { SphereMap = 0x40000 };
}
// Disable ignores the stage's texture matrix; Count2 transforms the two texture coordinates by it.
namespace TextureTransform {
enum : uint32_t { Disable = 0, Count2 = 2 };
}

// Transform slots: Texture0 + stage for the stage matrices.
namespace MatrixKind {
enum : uint32_t { View = 2, Projection = 3, Texture0 = 16, World = 256 };
}

namespace CullMode {
enum : uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };
}
namespace FillMode {
enum : uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
}
namespace CompareFunc {
enum : uint32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8
};
}
namespace BlendFactor {
enum : uint32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
    SrcAlphaSat = 11,
};
}
namespace FogMode {
enum : uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };
}
// Where a lit colour takes its diffuse, ambient, specular or emissive part from.
namespace MaterialSource {
enum : uint32_t { Material = 0, Color1 = 1, Color2 = 2 };
}
namespace TextureFilter {
enum : uint32_t { None = 0, Point = 1, Linear = 2 };
}

namespace PixelFormat {
enum : uint32_t {
    Unknown = 0,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    A8 = 28,
    D24X8 = 77,
    D16 = 80,
    Index16 = 101,
    Index32 = 102,
};
}
namespace MemoryPool {
enum : uint32_t { Default = 0, Managed = 1, SystemMem = 2 };
}
namespace TextureUsage {
enum : uint32_t { RenderTarget = 0x1, Dynamic = 0x200, AutoGenMipmap = 0x400 };
}
namespace LockFlag {
enum : uint32_t { ReadOnly = 0x10 };
}

namespace PrimitiveKind {
enum : uint32_t { LineList = 2, TriangleList = 4 };
}

// Vertex layout bits. Supported layouts: position, then optionally a normal, then optionally an ARGB
// colour, then 0..8 pairs of texture coordinates (count in bits 8..11).
namespace VertexFormat {
enum : uint32_t { Xyz = 0x002, Normal = 0x010, Diffuse = 0x040, Tex1 = 0x100, TexCountMask = 0xF00, TexCountShift = 8 };
}

namespace LightKind {
enum : uint32_t { Point = 1, Spot = 2, Directional = 3 };
}

namespace ClearFlag {
enum : uint32_t { Target = 1, ZBuffer = 2 };
}

// Device creation behaviour: exactly one of the vertex processing flags must be given.
namespace CreateFlag {
enum : uint32_t {
    Multithreaded = 0x4,
    SoftwareVertexProcessing = 0x20,
    HardwareVertexProcessing = 0x40,
    MixedVertexProcessing = 0x80
};
}
namespace PresentInterval {
enum : uint32_t { Default = 0, One = 1, Immediate = 0x80000000u };
}

struct cGfxColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

struct cGfxVector {
    float x = 0, y = 0, z = 0;
};

// Material colours are passed on unclamped: values above 1 saturate the lit result.
struct cGfxMaterial {
    cGfxColorValue diffuse;
    cGfxColorValue ambient;
    cGfxColorValue specular;
    cGfxColorValue emissive;
    float power = 0;
};

// A light in world space. Directional lights use the direction; point lights the position, range and
// the attenuation 1 / (attenuation0 + attenuation1 d + attenuation2 d^2).
struct cGfxLight {
    uint32_t kind = LightKind::Directional;
    cGfxColorValue diffuse;
    cGfxColorValue specular;
    cGfxColorValue ambient;
    cGfxVector position;
    cGfxVector direction;
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;
};

struct cGfxRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct cGfxLimits {
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxTextureBlendStages = 0;
};

struct cGfxDisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    uint32_t format = PixelFormat::Unknown;
};

// What a device presents into. A windowed back buffer of 0 by 0 takes the window's client size, and an
// unknown windowed format the desktop's; device creation and reset write the values they chose back.
struct cGfxPresentParams {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    uint32_t backBufferFormat = PixelFormat::Unknown;
    SDL_Window* deviceWindow = nullptr;  // null: the focus window given at creation
    bool windowed = false;
    bool hasDepthBuffer = false;
    uint32_t depthFormat = PixelFormat::Unknown;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = PresentInterval::Default;
};

// An array of a draw that its owner keeps from draw to draw: a key of the owner's, never used for another
// array, and the version of the array's contents, which the owner changes whenever it writes them. A key
// of 0 names no kept array.
struct cGfxKeptArray {
    uint64_t key = 0;
    uint64_t version = 0;
};

// The arrays of one draw that the device may keep copies of (see cGfxDevice::DrawIndexed).
struct cGfxKeptArrays {
    cGfxKeptArray vertices;
    cGfxKeptArray indices;
};

// Level 0 of a locked texture: rows of `pitch` bytes, top row first.
struct cGfxLockedLevel {
    int32_t pitch = 0;
    void* bits = nullptr;
};

}  // namespace platform
