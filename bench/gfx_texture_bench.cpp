// A 512x512 texture changed every frame and drawn over an 800x600 frame: through the GL device (lock,
// write, unlock; the device uploads at the draw) and with raw GL calls in the same process (write into a
// buffer, glTexSubImage2D, draw). The ratio of the two is the device's overhead on texture uploads.
#include "BenchSupport.h"
#include "platform/gfx/GfxTexture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTextureSize = 512;
constexpr size_t kTextureBytes = size_t(kTextureSize) * kTextureSize * 4;

struct cVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// The frame's quad, in clip space already (identity matrices).
const cVertex kQuad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                          {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                          {1, -1, 0.5f, 0xFFFFFFFF, 1, 1},
                          {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1}};
const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};

// The new contents of a frame: the same bytes for both paths.
void WriteFrame(unsigned char* bytes, int frame)
{
    for (int row = 0; row < kTextureSize; ++row)
        std::memset(bytes + size_t(row) * kTextureSize * 4, (frame + row) & 0xFF, size_t(kTextureSize) * 4);
}

struct cContext {
    cGlDevice* device = nullptr;
    cGfxTexture* texture = nullptr;
    GLuint frameBuffer = 0, rawTexture = 0;
    std::vector<unsigned char> rawBytes;

    cContext()
    {
        device = OpenBenchDevice(kWidth, kHeight, false).device;
        if (!device)
            return;
        device->CreateTexture(kTextureSize, kTextureSize, 1, 0, PixelFormat::A8R8G8B8, MemoryPool::Managed, &texture);
        device->SetState(RenderState::Lighting, 0);
        device->SetState(RenderState::CullMode, CullMode::None);
        device->SetFilter(0, FilterKind::Mag, TextureFilter::Linear);
        device->SetFilter(0, FilterKind::Min, TextureFilter::Linear);
        device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse | VertexFormat::Tex1);
        device->BindTexture(0, texture);

        // The raw GL frame: a framebuffer and a texture of its own of the same kinds.
        frameBuffer = CreateRawFramebuffer(kWidth, kHeight, false);
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &rawTexture);
        glBindTexture(GL_TEXTURE_2D, rawTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        rawBytes.resize(kTextureBytes);
        RestoreBackBuffer(device);
    }
};

cContext& Context()
{
    static cContext context;
    return context;
}

void DeviceFrame(cGlDevice* device, cGfxTexture* texture, int frame)
{
    cGfxLockedLevel level;
    texture->Lock(0, &level, 0);
    WriteFrame(static_cast<unsigned char*>(level.bits), frame);
    texture->Unlock(0);
    device->Clear(ClearFlag::Target, 0xFF000000, 1.0f, 0);
    device->BeginDrawing();
    device->DrawIndexed(PrimitiveKind::TriangleList, 0, 4, 2, kIndices, PixelFormat::Index16, kQuad, sizeof(cVertex));
    device->EndDrawing();
}

// The same frame as a GL programmer would write it by hand.
void RawFrame(cContext& context, int frame)
{
    WriteFrame(context.rawBytes.data(), frame);
    glBindFramebuffer(GL_FRAMEBUFFER, context.frameBuffer);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, context.rawTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureSize, kTextureSize, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    context.rawBytes.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Client arrays: the device's buffer objects, which it binds at each of its draws, are put aside.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(cVertex), &kQuad[0].x);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(cVertex), &kQuad[0].color);
    glTexCoordPointer(2, GL_FLOAT, sizeof(cVertex), &kQuad[0].u);
    glDrawRangeElements(GL_TRIANGLES, 0, 3, 6, GL_UNSIGNED_SHORT, kIndices);
}

void BM_DeviceTextureUpload(benchmark::State& state)
{
    cContext& context = Context();
    if (SkipWithoutDevice(state, context.device && context.texture))
        return;
    int frame = 0;
    for (auto _ : state) {
        DeviceFrame(context.device, context.texture, frame++);
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextureBytes));
}
BENCHMARK(BM_DeviceTextureUpload)->Unit(benchmark::kMicrosecond);

void BM_RawGlTextureUpload(benchmark::State& state)
{
    cContext& context = Context();
    if (SkipWithoutDevice(state, context.device && context.texture))
        return;
    int frame = 0;
    for (auto _ : state) {
        RawFrame(context, frame++);
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextureBytes));
    RestoreBackBuffer(context.device);
}
BENCHMARK(BM_RawGlTextureUpload)->Unit(benchmark::kMicrosecond);

}  // namespace
