// A frame of 2,000 lit, fogged triangles in 100 draw calls at 800x600, drawn through the GL device and
// drawn with raw GL calls in the same process. The ratio of the two is the device's overhead.
// (Texture coordinates are in the vertices; textures are not bound, as the device's textures are not
// part of this frame.)
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace platform;

namespace {

// Two benchmarks share one lazily built context that holds the device, a framebuffer for the raw
// path and a fixed scene. DeviceFrame hands the scene's row-vector matrices, lights and vertices
// to the device as they are, while RawFrame converts the same data to GL's conventions itself, so
// a change to the scene reaches both. The fog and ambient values and the render states are written
// out separately in each path and must be changed together. Each timed iteration ends with
// glFinish, so the drawing is counted as well as the queuing of commands.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kDraws = 100;
constexpr int kQuadsPerDraw = 10;  // 20 triangles per draw

// The member order is a contract: DeviceFrame's vertex format names position, normal, diffuse and
// one texture coordinate pair in this order, and both paths use sizeof(cVertex), 36 bytes, as the
// stride.
struct cVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};

// SetState takes integers, so a float state travels as its bit pattern, not as a rounded number:
// 15.0f becomes 0x41700000. memcpy does this without breaking the aliasing rules.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Row-major product for row vectors: the result applies a first, then b, and a translation sits in
// elements 12 to 14. GL's column-major loading reads the same memory as the equivalent
// column-vector matrix, so no transpose is needed. out must not overlap a or b, which are still
// read while it is written.
void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] =
                a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
}

// The scene: one strip of quads, drawn at 100 places in front of a perspective camera.
struct cScene {
    std::vector<cVertex> vertices;
    std::vector<uint16_t> indices;
    float worlds[kDraws][16];
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16];
    cGfxLight sun;
    cGfxLight lamp;
    cGfxMaterial material;

    cScene()
    {
        // The loop runs to kQuadsPerDraw inclusive because ten quads need eleven columns: 22
        // vertices, the even ones at y 0 and the odd ones at y 1.
        for (int q = 0; q <= kQuadsPerDraw; ++q)
            for (int side = 0; side < 2; ++side)
                vertices.push_back({float(q) * 0.2f, float(side), 0, 0, 0, -1, 0xFFC08040, float(q), float(side)});
        for (int q = 0; q < kQuadsPerDraw; ++q) {
            // Neighbouring quads share a column, so each starts two vertices later: quad 1 uses
            // vertices 2 to 5. The 16-bit indices limit how far kQuadsPerDraw can grow.
            const uint16_t a = uint16_t(q * 2);
            // Clockwise on screen: the front faces.
            const uint16_t quad[6] = {a, uint16_t(a + 1), uint16_t(a + 3), a, uint16_t(a + 3), uint16_t(a + 2)};
            indices.insert(indices.end(), quad, quad + 6);
        }
        for (int d = 0; d < kDraws; ++d) {
            // Only the translation differs between draws: ten columns 2.2 apart, rows 1.6 apart,
            // and a depth cycling from 20 to 26. Draw 37 lands at x 4.4, y -3.2, z 22.
            const float values[16] = {1,
                                      0,
                                      0,
                                      0,
                                      0,
                                      1,
                                      0,
                                      0,
                                      0,
                                      0,
                                      1,
                                      0,
                                      float(d % 10) * 2.2f - 11,
                                      float(d / 10) * 1.6f - 8,
                                      20 + float(d % 7),
                                      1};
            std::memcpy(worlds[d], values, sizeof(values));
        }
        // The vertical field of view is one radian, and q is far / (far - near) for planes at 1
        // and 100. Depth therefore runs from 0 to 1: z 1 gives q - q = 0, and z 100 gives 99q /
        // 100 = 1.
        const float yScale = 1.0f / std::tan(0.5f), q = 100.0f / 99.0f;
        const float p[16] = {yScale * kHeight / kWidth, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -q, 0};
        std::memcpy(projection, p, sizeof(p));
        sun.kind = LightKind::Directional;
        sun.direction = {0.3f, -0.5f, 1};
        sun.diffuse = sun.specular = {0.4f, 0.4f, 0.4f, 1};
        lamp.kind = LightKind::Point;
        lamp.position = {0, 0, 15};
        lamp.diffuse = lamp.specular = {0.5f, 0.4f, 0.3f, 1};
        lamp.range = 300;
        lamp.attenuation0 = 1;
        lamp.attenuation2 = 0.001f;
        material.diffuse = {12.75f, 12.75f, 12.75f, 12.75f};
        material.power = 1;
    }
};

struct cContext {
    cGlDevice* device = nullptr;
    GLuint frameBuffer = 0;
    cScene scene;

    // Without a device the constructor stops early and leaves frameBuffer at 0; both benchmarks
    // test the device pointer before they use anything else here.
    cContext()
    {
        device = OpenBenchDevice(kWidth, kHeight, true).device;
        if (!device)
            return;
        frameBuffer = CreateRawFramebuffer(kWidth, kHeight, true);
        RestoreBackBuffer(device);
    }
};

// Built on the first call, so opening the device and filling the scene happen before either
// benchmark's timed loop.
cContext& Context()
{
    static cContext context;
    return context;
}

void DeviceFrame(cGlDevice* device, const cScene& scene)
{
    device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
    device->BeginDrawing();
    device->SetState(RenderState::Lighting, 1);
    device->SetState(RenderState::FogEnable, 1);
    device->SetState(RenderState::FogTableMode, FogMode::Linear);
    // Linear fog from 15 to 40 covers the whole scene partly: at depth 20 the share of the
    // unfogged colour is (40 - 20) / 25 = 0.8, at depth 26 it is 0.56.
    device->SetState(RenderState::FogStart, FloatBits(15.0f));
    device->SetState(RenderState::FogEnd, FloatBits(40.0f));
    device->SetState(RenderState::FogColor, 0xFF304050);
    device->SetState(RenderState::Ambient, 0xFF202020);
    device->SetMatrix(MatrixKind::Projection, scene.projection);
    device->SetMatrix(MatrixKind::View, scene.view);
    device->SetLight(0, &scene.sun);
    device->EnableLight(0, true);
    device->SetLight(1, &scene.lamp);
    device->EnableLight(1, true);
    device->SetMaterial(&scene.material);
    device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Normal | VertexFormat::Diffuse | VertexFormat::Tex1);
    for (int d = 0; d < kDraws; ++d) {
        device->SetMatrix(MatrixKind::World, scene.worlds[d]);
        device->DrawIndexed(PrimitiveKind::TriangleList, 0, uint32_t(scene.vertices.size()),
                            uint32_t(scene.indices.size() / 3), scene.indices.data(), PixelFormat::Index16,
                            scene.vertices.data(), sizeof(cVertex));
    }
    device->EndDrawing();
}

// The same frame as a GL programmer would write it by hand.
void RawFrame(const cContext& context)
{
    const cScene& scene = context.scene;
    glBindFramebuffer(GL_FRAMEBUFFER, context.frameBuffer);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The projection below turns the picture upside down, which reverses the winding: the scene's
    // clockwise front faces arrive counterclockwise.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glHint(GL_FOG_HINT, GL_NICEST);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 15.0f);
    glFogf(GL_FOG_END, 40.0f);
    // The device path's 0xFF304050 as floats, rounded: 0x30 / 255 is about 0.19. The ambient 0x20
    // / 255 likewise gives 0.125.
    const float fogColor[4] = {0.19f, 0.25f, 0.31f, 1};
    glFogfv(GL_FOG_COLOR, fogColor);
    const float ambient[4] = {0.125f, 0.125f, 0.125f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Negates z, since the scene looks along +z and GL's eye space along -z. It is applied after
    // the view and again before the projection, so the two cancel in the final position.
    const float flip[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    // Works in clip space: y is negated, depth 0 to 1 becomes -1 to 1 (z' = 2z - w), and the
    // picture shifts by half a pixel, 1 / 800 of a range 2 wide across 800 pixels.
    const float fix[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.0f / kWidth, 1.0f / kHeight, -1, 1};
    float mirrored[16], projection[16];
    Multiply(flip, scene.projection, mirrored);
    Multiply(mirrored, fix, projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    float eye[16];
    Multiply(scene.view, flip, eye);
    // Must be loaded before the light positions, because glLightfv transforms GL_POSITION by the
    // modelview matrix current at the call.
    glLoadMatrixf(eye);
    // GL wants the vector towards a directional light, marked by w 0, while the scene stores the
    // direction the light travels.
    const float sunDirection[4] = {-scene.sun.direction.x, -scene.sun.direction.y, -scene.sun.direction.z, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, sunDirection);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, &scene.sun.diffuse.r);
    glLightfv(GL_LIGHT0, GL_SPECULAR, &scene.sun.specular.r);
    glEnable(GL_LIGHT0);
    const float lampPosition[4] = {scene.lamp.position.x, scene.lamp.position.y, scene.lamp.position.z, 1};
    glLightfv(GL_LIGHT1, GL_POSITION, lampPosition);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, &scene.lamp.diffuse.r);
    glLightfv(GL_LIGHT1, GL_SPECULAR, &scene.lamp.specular.r);
    // Only the quadratic term is set; GL's defaults of 1 and 0 for the constant and linear terms
    // match the scene. Fixed-function GL has no light range, but the strips all lie well within
    // the lamp's 300.
    glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, scene.lamp.attenuation2);
    glEnable(GL_LIGHT1);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &scene.material.diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &scene.material.ambient.r);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    // Client arrays: the device's buffer objects, which it binds at each of its draws, are put aside.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const cVertex* v = scene.vertices.data();
    for (int d = 0; d < kDraws; ++d) {
        float worldView[16], modelView[16];
        // World, then view, then the z flip, computed per draw inside the timed frame.
        Multiply(scene.worlds[d], scene.view, worldView);
        Multiply(worldView, flip, modelView);
        glLoadMatrixf(modelView);
        glVertexPointer(3, GL_FLOAT, sizeof(cVertex), &v->x);
        glNormalPointer(GL_FLOAT, sizeof(cVertex), &v->nx);
        // The colour is a 32-bit 0xAARRGGBB value, stored on a little-endian machine as blue,
        // green, red, alpha, hence GL_BGRA in place of a component count.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(cVertex), &v->color);
        // The range's end is inclusive, so it is 21 for 22 vertices; the count is in indices, 60,
        // not triangles.
        glDrawRangeElements(GL_TRIANGLES, 0, GLuint(scene.vertices.size() - 1), GLsizei(scene.indices.size()),
                            GL_UNSIGNED_SHORT, scene.indices.data());
    }
}

void BM_DeviceFrame(benchmark::State& state)
{
    cContext& context = Context();
    if (SkipWithoutDevice(state, context.device != nullptr))
        return;
    RestoreBackBuffer(context.device);
    for (auto _ : state) {
        DeviceFrame(context.device, context.scene);
        glFinish();
    }
}
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMicrosecond);

void BM_RawGlFrame(benchmark::State& state)
{
    cContext& context = Context();
    if (SkipWithoutDevice(state, context.device != nullptr))
        return;
    for (auto _ : state) {
        RawFrame(context);
        glFinish();
    }
    // RawFrame leaves its own framebuffer bound, so the back buffer is put back once the timing is
    // over.
    RestoreBackBuffer(context.device);
}
BENCHMARK(BM_RawGlFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
