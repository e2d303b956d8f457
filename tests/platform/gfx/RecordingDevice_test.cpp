// The recording back end: the exact call lists of a scripted frame and of a scripted device loss, the
// creation rules it shares with the GL system, and installing it as the system the engine gets.
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"

#include "RecordingDeviceFixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace platform;
using namespace platform::recordingtest;

namespace {

// The system's call log prints these two flags combined as 44, so changing them also changes the
// CreateDevice texts expected in the system test.
const uint32_t kBehaviour = CreateFlag::HardwareVertexProcessing | CreateFlag::Multithreaded;

// TEST_F builds the fixture with no arguments, so this class supplies the behaviour flags its base
// asks for. Each test gets a fresh object and with it a system and device of its own. The device's
// creation is logged on the system, so the device's list starts with the test's own first call.
class RecordingDeviceTest : public cRecordingDeviceFixture {
protected:
    RecordingDeviceTest() : cRecordingDeviceFixture(kBehaviour) {}
};

TEST_F(RecordingDeviceTest, RecordsAScriptedFrameCallByCall)
{
    // Twelve bytes of position, four of colour and eight of texture coordinates make 24 bytes
    // without padding. This has to agree with the vertex format set before the draw, and it is the
    // stride printed at the end of the DrawIndexed text.
    struct cVertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    const cVertex vertices[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                                 {1, 0, 0, 0xFF00FF00, 1, 0},
                                 {1, 1, 0, 0xFFFF0000, 1, 1},
                                 {0, 1, 0, 0xFF0000FF, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    // The translation 5 6 7 sits in elements 12 to 14. Three different values show in the recorded
    // text that the sixteen floats are printed in memory order.
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    cGfxMaterial material;
    // Components above 1 are deliberate input: the expected text shows 12.75 and 6.4 unchanged, so
    // the recording does not clamp colours. The colours left unset here must print as zeros.
    material.diffuse = {12.75f, 6.4f, 0, 12.75f};
    material.power = 1;
    cGfxLight light;
    light.kind = LightKind::Point;
    light.diffuse = light.specular = {0.5f, 0.25f, 0, 0.5f};
    light.position = {1, 2, 3};
    light.range = 300;
    light.attenuation0 = 1;
    light.attenuation2 = 0.001f;
    // The four numbers are edges, not a corner and a size: right 110 and bottom 220 come back as
    // they are in the recorded text.
    const cGfxRect scissor = {10, 20, 110, 220};

    cGfxSurface* target = nullptr;
    // The target comes with a reference that the caller must give back, which the Release after
    // Present does. That Release belongs to the surface and adds no entry to the device's list.
    m_device->GetTarget(&target);
    m_device->SetTarget(target);
    m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
    m_device->BeginDrawing();
    m_device->SetState(RenderState::AlphaBlendEnable, 1);
    m_device->SetFilter(1, FilterKind::Mip, TextureFilter::Linear);
    m_device->SetStageState(0, StageState::ColorOp, StageOp::Modulate);
    m_device->BindTexture(0, nullptr);
    m_device->SetMaterial(&material);
    m_device->SetLight(2, &light);
    m_device->EnableLight(2, true);
    m_device->SetScissor(&scissor);
    m_device->SetMatrix(MatrixKind::World, world);
    m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse | VertexFormat::Tex1);
    // Passes the whole vertex array but names vertex 1 as the first and 3 as the count, while the
    // index pointer is already moved on to the second triangle. The copies checked below therefore
    // start at different places in their arrays.
    m_device->DrawIndexed(PrimitiveKind::TriangleList, 1, 3, 1, indices + 3, PixelFormat::Index16, vertices,
                          sizeof(cVertex));
    m_device->EndDrawing();
    m_device->Present();
    target->Release();

    // Kinds and states are printed by name, but a value set for them stays a number: Linear reads
    // 2 and Modulate reads 4. The clear colour and the vertex format are in hexadecimal. The two
    // SetLight literals join into one entry, which makes 17 entries for 17 calls.
    const std::vector<std::string> expected = {
        "GetTarget() = BackBuffer",
        "SetTarget(BackBuffer)",
        "Clear(Target|ZBuffer, ff000000, 1, 0)",
        "BeginDrawing()",
        "SetState(AlphaBlendEnable, 1)",
        "SetFilter(1, Mip, 2)",
        "SetStageState(0, ColorOp, 4)",
        "BindTexture(0, null)",
        "SetMaterial(diffuse 12.75 6.4 0 12.75, ambient 0 0 0 0, specular 0 0 0 0, emissive 0 0 0 0, power 1)",
        "SetLight(2, Point, diffuse 0.5 0.25 0 0.5, specular 0.5 0.25 0 0.5, ambient 0 0 0 0, position 1 2 3, "
        "range 300, attenuation 1 0 0.001)",
        "EnableLight(2, 1)",
        "SetScissor(10, 20, 110, 220)",
        "SetMatrix(World, 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1)",
        "SetVertexFormat(142)",
        "DrawIndexed(TriangleList, 1, 3, 1, Index16, 24)",
        "EndDrawing()",
        "Present()",
    };
    EXPECT_EQ(m_device->GetCallTexts(), expected);

    // The draw keeps copies of the vertices it was given (from the first one) and of its indices.
    const std::vector<cRecordedCall> calls = m_device->GetCalls();
    // Entry 14, counted from zero, is the DrawIndexed call. A call added to or removed from the
    // script before the draw shifts this number.
    const cRecordedCall& draw = calls[14];
    // Must stop the test on a wrong size, because the comparison below reads that many bytes from
    // vertices[1]. Three vertices of 24 bytes are 72, which ends exactly at the end of the array.
    ASSERT_EQ(draw.vertices.size(), 3 * sizeof(cVertex));
    EXPECT_EQ(std::memcmp(draw.vertices.data(), &vertices[1], draw.vertices.size()), 0);
    ASSERT_EQ(draw.indices.size(), 6u);
    // Three 16-bit indices take 6 bytes.
    EXPECT_EQ(std::memcmp(draw.indices.data(), indices + 3, 6), 0);
}

TEST_F(RecordingDeviceTest, AScriptedLossRunsUntilAResetSucceeds)
{
    // Answers for the resets tried once the device can be reset, used up in order. When both are
    // spent, the next Reset succeeds.
    const int32_t resetResults[] = {GfxResult::OutOfVideoMemory, GfxResult::DeviceLost};
    // The first 2 is the number of TestDevice calls that answer DeviceLost before the answer turns
    // to DeviceNotReset. Present and the early Reset fall between those two calls without
    // shortening the count, and the early Reset uses up no scripted answer either.
    m_device->SimulateLoss(2, resetResults, 2);
    cGfxPresentParams params = WindowedParams();
    cGfxSurface* target = nullptr;
    m_device->TestDevice();
    m_device->Present();
    m_device->Reset(&params);  // still lost: cannot reset yet
    m_device->TestDevice();
    m_device->TestDevice();
    m_device->Reset(&params);
    // The scripted DeviceLost starts no new countdown: the TestDevice that follows answers
    // DeviceNotReset at once.
    m_device->Reset(&params);  // lost again
    m_device->TestDevice();
    m_device->Reset(&params);
    m_device->TestDevice();
    m_device->GetTarget(&target);
    m_device->Present();
    target->Release();

    // A call that succeeds is written without an arrow and result. The failed resets keep printing
    // 0x0 Unknown, so a failure leaves the parameters as they were; only the successful one shows
    // the size and format chosen.
    const std::vector<std::string> expected = {
        "TestDevice() -> DeviceLost",
        "Present() -> DeviceLost",
        "Reset(0x0 Unknown windowed depth D24X8 interval 80000000) -> DeviceLost",
        "TestDevice() -> DeviceLost",
        "TestDevice() -> DeviceNotReset",
        "Reset(0x0 Unknown windowed depth D24X8 interval 80000000) -> OutOfVideoMemory",
        "Reset(0x0 Unknown windowed depth D24X8 interval 80000000) -> DeviceLost",
        "TestDevice() -> DeviceNotReset",
        "Reset(800x600 X8R8G8B8 windowed depth D24X8 interval 80000000)",
        "TestDevice()",
        "GetTarget() = BackBuffer",
        "Present()",
    };
    EXPECT_EQ(m_device->GetCallTexts(), expected);
    // Reset writes its choice back into the caller's structure, which asked for 0x0.
    EXPECT_EQ(params.backBufferWidth, 800u);
    EXPECT_EQ(params.backBufferHeight, 600u);
}

TEST_F(RecordingDeviceTest, RefusesWhatTheGlDeviceRefuses)
{
    cGfxLight noDirection;
    noDirection.kind = LightKind::Directional;
    // The spot light is given a direction, so that it differs from the case above and is not
    // refused for lacking one.
    cGfxLight spot;
    spot.kind = LightKind::Spot;
    spot.direction = {0, 0, 1};
    const uint16_t indices[3] = {0, 1, 2};
    const float vertices[16] = {};  // three vertices of 16 bytes, or a matrix
    // Position and colour make a vertex of 16 bytes, the stride that the draws below pass, apart
    // from the one that passes 12.
    m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);

    struct cCase {
        const char* what;
        int32_t result;
    };
    // The calls run while this array is being filled, and a braced list is evaluated from first to
    // last, so the order of rows matters. The refused vertex format must come just before the draw
    // that depends on it. In the last row the comma operator drops the results of BeginDrawing and
    // the first EndDrawing and keeps only that of the second.
    const cCase cases[] = {
        {"light without direction", m_device->SetLight(0, &noDirection)},
        {"spot light", m_device->SetLight(0, &spot)},
        {"light 8", m_device->EnableLight(8, true)},
        {"stage 8", m_device->BindTexture(8, nullptr)},
        {"filter kind 0", m_device->SetFilter(0, 0, 1)},
        {"anisotropic filter", m_device->SetFilter(0, FilterKind::Min, 3)},
        {"stage operation add", m_device->SetStageState(0, StageState::ColorOp, 7)},
        {"complemented argument", m_device->SetStageState(0, StageState::ColorArg1, 0x10 | StageArg::Texture)},
        {"coordinate set 8", m_device->SetStageState(0, StageState::TexCoordIndex, 8)},
        {"camera-space normals as coordinates", m_device->SetStageState(1, StageState::TexCoordIndex, 0x10000)},
        {"three transformed coordinates", m_device->SetStageState(0, StageState::TextureTransformFlags, 3)},
        {"unknown transform", m_device->SetMatrix(MatrixKind::Texture0 + 8, vertices)},
        {"inverted scissor",
         [&] {
             // The right edge 5 lies left of the left edge 10. The lambda is there because
             // SetScissor takes a pointer and so needs a named rectangle.
             const cGfxRect rect = {10, 10, 5, 20};
             return m_device->SetScissor(&rect);
         }()},
        {"strip", m_device->DrawIndexed(5, 0, 3, 1, indices, PixelFormat::Index16, vertices, 16)},
        {"stride too small",
         m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 3, 1, indices, PixelFormat::Index16, vertices, 12)},
        {"index format",
         m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 3, 1, indices, PixelFormat::A8, vertices, 16)},
        {"transformed vertices", m_device->SetVertexFormat(0x004)},
        {"draw after a bad layout",
         m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 3, 1, indices, PixelFormat::Index16, vertices, 16)},
        {"drawing ended twice", (m_device->BeginDrawing(), m_device->EndDrawing(), m_device->EndDrawing())},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(c.result, GfxResult::InvalidCall) << c.what;
}

// A long run that looks at no call: the device answers as ever, keeps nothing, and keeps again once
// asked to.
TEST_F(RecordingDeviceTest, WithoutKeepingCallsItStillAnswersEachCall)
{
    const uint16_t indices[3] = {0, 1, 2};
    const float vertices[12] = {};  // three vertices of 16 bytes
    m_device->SetKeepingCalls(false);
    m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
    m_device->BeginDrawing();
    // The same draw is made twice with only the index format changed. One is accepted and one
    // refused, which shows that arguments are still checked while nothing is kept.
    EXPECT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 3, 1, indices, PixelFormat::Index16, vertices, 16),
              GfxResult::Ok);
    EXPECT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 3, 1, indices, PixelFormat::A8, vertices, 16),
              GfxResult::InvalidCall);
    // Gives the check of the forgotten keys below a call to leave out.
    m_device->ForgetKeptArray(7);
    EXPECT_TRUE(m_device->GetCalls().empty());
    EXPECT_TRUE(m_device->GetKeptArraysOfDraws().empty());
    EXPECT_TRUE(m_device->GetForgottenKeys().empty());

    // Calls made while keeping was off do not turn up afterwards. The device still knows that
    // drawing was begun, so EndDrawing succeeds and its text carries no error result.
    m_device->SetKeepingCalls(true);
    m_device->EndDrawing();
    EXPECT_EQ(m_device->GetCallTexts(), std::vector<std::string>({"EndDrawing()"}));
}

TEST(RecordingSystemTest, ChoosesAndRefusesDevicesAsTheGlSystemDoes)
{
    cRecordingSystem* system = new cRecordingSystem();
    // Differs from the 800x600 that the loss test gets without setting a size, so the first row
    // shows that the width really comes from the window.
    system->SetWindowSize(640, 480);
    // The fields from windowed to behaviour are the request. The chosen values are compared only
    // when a device was made, so refused rows fill them with 0.
    struct cCase {
        const char* what;
        bool windowed;
        uint32_t width, height, format, depth, behaviour;
        int32_t result;
        uint32_t chosenWidth, chosenFormat;
    };
    // A windowed request may leave size and format open, and the system fills them in; a
    // full-screen request must name its size. Contradictory requests answer InvalidCall, while a
    // colour or depth format that is not offered answers NotAvailable.
    const cCase cases[] = {
        {"window size, desktop format", true, 0, 0, PixelFormat::Unknown, PixelFormat::D24X8, kBehaviour, GfxResult::Ok,
         640, PixelFormat::X8R8G8B8},
        {"full screen as asked", false, 1024, 768, PixelFormat::A8R8G8B8, PixelFormat::D16,
         CreateFlag::SoftwareVertexProcessing, GfxResult::Ok, 1024, PixelFormat::A8R8G8B8},
        {"full screen without a size", false, 0, 0, PixelFormat::A8R8G8B8, PixelFormat::D24X8, kBehaviour,
         GfxResult::InvalidCall, 0, 0},
        {"16-bit colour", true, 0, 0, PixelFormat::R5G6B5, PixelFormat::D24X8, kBehaviour, GfxResult::NotAvailable, 0,
         0},
        {"unknown depth", true, 0, 0, PixelFormat::X8R8G8B8, PixelFormat::A8, kBehaviour, GfxResult::NotAvailable, 0,
         0},
        {"both kinds of vertex processing", true, 0, 0, PixelFormat::X8R8G8B8, PixelFormat::D24X8,
         CreateFlag::HardwareVertexProcessing | CreateFlag::SoftwareVertexProcessing, GfxResult::InvalidCall, 0, 0},
    };
    for (const cCase& c : cases) {
        // Built anew for each row, because a successful CreateDevice overwrites the size and
        // format with its choice.
        cGfxPresentParams params = WindowedParams();
        params.windowed = c.windowed;
        params.backBufferWidth = c.width;
        params.backBufferHeight = c.height;
        params.backBufferFormat = c.format;
        params.depthFormat = c.depth;
        cGfxDevice* device = nullptr;
        EXPECT_EQ(system->CreateDevice(nullptr, c.behaviour, &params, &device), c.result) << c.what;
        // A refusal must also leave the caller's pointer null.
        EXPECT_EQ(device != nullptr, c.result == GfxResult::Ok) << c.what;
        if (device) {
            EXPECT_EQ(params.backBufferWidth, c.chosenWidth) << c.what;
            EXPECT_EQ(params.backBufferFormat, c.chosenFormat) << c.what;
            device->Release();
        }
    }

    // Refused attempts, logged on the system; the last device is forgotten once released.
    system->ClearCalls();
    // The next two attempts fail whatever they ask for: the second already requests X8R8G8B8 and
    // is refused, and the third makes the same request and succeeds. The log shows 0x0 for the
    // refused attempts and the chosen 640x480 for the last.
    system->RefuseDevices(2);
    cGfxDevice* device = nullptr;
    for (int attempt = 0; attempt < 3 && !device; ++attempt) {
        cGfxPresentParams params = WindowedParams();
        params.backBufferFormat = attempt == 0 ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
        system->CreateDevice(nullptr, kBehaviour, &params, &device);
    }
    const std::vector<std::string> expected = {
        "CreateDevice(44, 0x0 A8R8G8B8 windowed depth D24X8 interval 80000000) -> NotAvailable",
        "CreateDevice(44, 0x0 X8R8G8B8 windowed depth D24X8 interval 80000000) -> NotAvailable",
        "CreateDevice(44, 640x480 X8R8G8B8 windowed depth D24X8 interval 80000000)",
    };
    EXPECT_EQ(system->GetCallTexts(), expected);
    ASSERT_NE(device, nullptr);
    // GetLastDevice follows the device without keeping it alive: after the single Release below it
    // answers null.
    EXPECT_EQ(system->GetLastDevice(), device);
    device->Release();
    EXPECT_EQ(system->GetLastDevice(), nullptr);
    system->Release();
}

TEST(GfxSystemTest, AnInstalledSystemIsTheOneHandedOut)
{
    // The references go 1 for the new system, 2 once installed, 3 when handed out, then back down
    // through the Release, the uninstall and the last Release to 0.
    cRecordingSystem* recording = new cRecordingSystem();
    InstallGfxSystem(recording);
    cGfxSystem* system = CreateGfxSystem();
    EXPECT_EQ(system, recording);
    system->Release();
    // The installed system is shared by the whole process. Left in place, it would also be handed
    // to the next test, which needs the ordinary one.
    InstallGfxSystem(nullptr);
    EXPECT_EQ(recording->Release(), 0u);  // the install's reference is gone too
}

// A game that cannot open its window must say why in its log, not only that it could not start.
TEST(GfxSystemTest, AVideoSystemThatCannotStartKeepsSdlsReason)
{
    // SDL reads the driver name when its video starts, so with video already running the bad name
    // below would have no effect.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "SDL's video already runs in this process";
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // The value is copied because changing the environment may invalidate the pointer that getenv
    // returned.
    const std::string kept = previous ? previous : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    cGfxSystem* system = CreateGfxSystem();
    // Copied at once, since the later successful CreateGfxSystem empties the failure text.
    const std::string failure = GfxSystemFailure();
    // The environment is put back before anything is checked, so a failed check cannot leave the
    // bad driver name to later tests. The pointer decides, not the copy, because the copy cannot
    // tell an unset variable from an empty one.
    if (previous)
        ::setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    else
        ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(system, nullptr);
    // The driver name can only come from SDL's own message, so finding it shows that the reason
    // was passed on.
    EXPECT_NE(failure.find("no-such-video-driver"), std::string::npos) << failure;

    // A failed start must not block a later one: with the environment restored, the second attempt
    // has to succeed and clear the old reason. This needs a video driver that can start on the
    // machine running the test.
    system = CreateGfxSystem();
    ASSERT_NE(system, nullptr) << GfxSystemFailure();
    EXPECT_STREQ(GfxSystemFailure(), "");
    system->Release();
}

}  // namespace
