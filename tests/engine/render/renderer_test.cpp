// The renderer on the recording device: its caches send a value only when it changes, material
// colours and the ambient colour reach the device scaled, a lost device is waited for, reset and
// its states restored, and the frame after a reset is not drawn.
#include "RenderTestSupport.h"

#include "platform/gfx/GfxTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

// The last recorded call of that kind (for SetState: of that state).
platform::cRecordedCall LastCall(platform::cRecordingDevice* device, platform::eGfxCall kind, std::uint32_t state = 0)
{
    // Each match overwrites the former one and the scan never stops early, so the newest call
    // wins. Without a match a default-constructed call comes back, which is why the record must
    // not have been emptied before asking.
    platform::cRecordedCall found;
    for (const platform::cRecordedCall& call : device->GetCalls())
    {
        // The kind is compared first, so args[0] is read as a state only for SetState calls, where
        // args[1] is the value. For any other kind the state argument has no effect.
        if (call.call == kind && (kind != platform::eGfxCall::SetState || call.args[0] == state))
            found = call;
    }
    return found;
}

class RendererTest : public RecordingRendererTest
{
};

TEST_F(RendererTest, StatesStagesAndTexturesReachTheDeviceOnlyWhenTheyChange)
{
    // Open leaves the record empty, so the first comparison sees only what SetStates itself sends.
    Open(800, 600, true);
    const cRenderStateBlock defaults;
    renderer->SetStates(defaults, false);
    EXPECT_EQ(Calls(), TakeCalls()) << "the defaults are what the device holds after its set-up";

    cRenderStateBlock pointMips = defaults;
    pointMips.mipFilter = platform::TextureFilter::Point;
    renderer->SetStates(pointMips, false);
    // One mipFilter field feeds two texture stages, so a single change from 2 to 1 costs two
    // calls, and the unchanged Mag and Min filters stay silent.
    EXPECT_EQ(Calls({"SetFilter(0, Mip, 1)", "SetFilter(1, Mip, 1)"}), TakeCalls());
    renderer->SetStates(pointMips, false);
    EXPECT_EQ(Calls(), TakeCalls());

    // Forced, every value goes, in the device's order.
    renderer->SetStates(defaults, true);
    // The forced call compares nothing: the blend states go out although they never changed. It
    // also brings Mip back from 1 to 2, so the cache and the device agree on the defaults again.
    EXPECT_EQ(Calls({"SetState(AlphaBlendEnable, 0)", "SetState(SrcBlend, 5)", "SetState(DestBlend, 6)",
                  "SetState(AlphaFunc, 7)", "SetState(AlphaRef, 1)", "SetState(AlphaTestEnable, 1)",
                  "SetState(Lighting, 0)", "SetState(ZEnable, 1)", "SetState(ZWriteEnable, 1)", "SetFilter(0, Mag, 2)",
                  "SetFilter(1, Mag, 2)", "SetFilter(0, Min, 2)", "SetFilter(1, Min, 2)", "SetFilter(0, Mip, 2)",
                  "SetFilter(1, Mip, 2)", "SetState(TextureFactor, 4294967295)"}),
        TakeCalls());

    cMaterialStage stage;
    renderer->SetStageStates(0, stage, false);
    EXPECT_EQ(Calls(), TakeCalls()) << "stage 0 holds the enabled default";
    stage.colorOp = platform::StageOp::Modulate2x;
    // Element 12 opens the fourth row of the matrix, so 0.5 turns up as the thirteenth number of
    // the recorded text. The second SetStageStates below adds no calls, as the operation and the
    // matrix are both cached by then.
    stage.transform[12] = 0.5f;
    renderer->SetStageStates(0, stage, false);
    renderer->SetStageStates(0, stage, false);
    EXPECT_EQ(Calls({"SetStageState(0, ColorOp, 5)", "SetMatrix(Texture0, 1 0 0 0 0 1 0 0 0 0 1 0 0.5 0 0 1)"}),
        TakeCalls());

    platform::cGfxTexture* texture = nullptr;
    ASSERT_EQ(platform::GfxResult::Ok, Device()->CreateTexture(4, 4, 1, 0, platform::PixelFormat::A8R8G8B8,
                                            platform::MemoryPool::Managed, &texture));
    // Drops whatever the creation recorded, so that only bindings are compared below.
    TakeCalls();
    renderer->SetTexture(1, texture, false);
    renderer->SetTexture(1, texture, false);
    // Null is a cached value like any other: it differs from the bound texture and is sent.
    // Unbinding comes before the Release below, so stage 1 no longer names the texture by then.
    renderer->SetTexture(1, nullptr, false);
    EXPECT_EQ(Calls({"BindTexture(1, Texture1)", "BindTexture(1, null)"}), TakeCalls());
    texture->Release();
}

TEST_F(RendererTest, MaterialColoursAreScaledAndTheAmbientColourScalesTheMaterials)
{
    Open(800, 600, true);
    using platform::eGfxCall;
    using platform::RenderState::Ambient;
    using platform::RenderState::DiffuseMaterialSource;

    // Channels reach the device divided by 20: 0x80 is 128, giving 6.4, and 0xFF is 255, giving
    // 12.75.
    cMaterialColorBlock grey;
    grey.diffuse = 0xFF808080u;
    grey.ambient = 0xFF404040u;
    grey.specular = 0xFF000000u;
    grey.power = 100.0f;
    renderer->SetMaterial(grey, false);
    const platform::cGfxMaterial sent = LastCall(Device(), eGfxCall::SetMaterial).material;
    EXPECT_FLOAT_EQ(6.4f, sent.diffuse.r);
    EXPECT_FLOAT_EQ(6.4f, sent.diffuse.b);
    EXPECT_FLOAT_EQ(12.75f, sent.diffuse.a);
    EXPECT_FLOAT_EQ(12.75f, sent.specular.a);
    EXPECT_EQ(0.0f, sent.ambient.r) << "the ambient part comes from the vertices";
    EXPECT_EQ(100.0f, sent.power);
    EXPECT_EQ(platform::MaterialSource::Material, LastCall(Device(), eGfxCall::SetState, DiffuseMaterialSource).args[1]);
    // The material's ambient 0xFF404040 arrives halved: 0x40 becomes 0x20 and 0xFF becomes 0x7F.
    EXPECT_EQ(0x7F202020u, LastCall(Device(), eGfxCall::SetState, Ambient).args[1]);
    EXPECT_EQ(1u, LastCall(Device(), eGfxCall::SetState, platform::RenderState::SpecularEnable).args[1]);
    TakeCalls();

    renderer->SetMaterial(grey, false);
    EXPECT_EQ(Calls(), TakeCalls());

    // A brighter level: the same colours are sent again, with the new ambient colour.
    renderer->SetAmbientColor(0x40404040u);
    // The material equals the cached one, which was held back a moment ago. It must still go out
    // now, because its ambient state depends on the level's colour too: the value rises from
    // 0x7F202020 to 0xFF404040.
    renderer->SetMaterial(grey, false);
    EXPECT_EQ(0xFF404040u, LastCall(Device(), eGfxCall::SetState, Ambient).args[1]);
    TakeCalls();

    cMaterialColorBlock white = grey;
    white.diffuse = 0xFFFFFFFFu;
    renderer->SetMaterial(white, false);
    EXPECT_EQ(platform::MaterialSource::Color1, LastCall(Device(), eGfxCall::SetState, DiffuseMaterialSource).args[1])
        << "a white diffuse takes the vertex colour";
}

struct cLossCase
{
    const char* name;
    int lostChecks;
    // One entry per failing reset attempt, in order; once they are used up the next attempt
    // succeeds and the log shows 0. Four entries therefore give five "Device tries to reset..."
    // lines.
    std::vector<std::int32_t> resetResults;
    std::vector<std::string> lines; // the renderer's lines from the loss on
};

TEST_F(RendererTest, ALostDeviceIsResetWithItsStatesAndTheFrameAfterTheResetIsNotDrawn)
{
    using namespace platform::GfxResult;
    // Two lost checks make the log open with "Device lost."; with none the device can be reset at
    // once and the other opening line appears. The third result of the second case has no wording
    // of its own and is logged as a number.
    const std::vector<cLossCase> cases = {
        {"lost, then not reset", 2, {DeviceNotReset},
            {"Device lost.", "Device tries to reset...", "... not reset.", "Device tries to reset...", "0",
                "Device reset."}},
        {"lost and resettable", 0, {OutOfVideoMemory, DriverInternalError, NotAvailable, DeviceLost},
            {"Device lost (and tries to reset).", "Device tries to reset...", "... out of video memory.",
                "Device tries to reset...", "... driver error.", "Device tries to reset...", "-2005530518",
                "Device tries to reset...", "... device lost.", "Device tries to reset...", "0", "Device reset."}},
    };
    // The complete record of one healthy frame. Comparing whole lists before and after the loss
    // also shows that no state is sent again in the first frame drawn after the reset.
    const Calls drawn = {"TestDevice()", "SetTarget(BackBuffer)", "Clear(Target|ZBuffer, ff000000, 1, 0)",
        "BeginDrawing()", "EndDrawing()", "Present()"};

    for (const cLossCase& loss : cases)
    {
        SCOPED_TRACE(loss.name);
        Open(800, 600, true);
        renderer->RenderFrame(0.02f);
        EXPECT_EQ(drawn, TakeCalls());
        console.Clear();

        Device()->SimulateLoss(loss.lostChecks, loss.resetResults.data(), static_cast<int>(loss.resetResults.size()));
        // Frames until the device is back: none of them draws, the last one resets.
        for (int frame = 0; frame == 0 || !renderer->IsDeviceReady(); ++frame)
        {
            // The loop body runs at least once, since the loss is noticed only while a frame is
            // rendered. The bound ends the test if the device never becomes ready.
            ASSERT_LT(frame, 20);
            // Emptied for every frame, so after the loop the record holds just the frame that
            // reset the device. That is where the ZFunc state is looked for below.
            Device()->ClearCalls();
            renderer->RenderFrame(0.02f);
            for (const std::string& call : Device()->GetCallTexts())
                EXPECT_NE("Present()", call) << "frame " << frame << " was drawn";
        }
        EXPECT_EQ(loss.lines, LinesOf("RENDERER"));
        // The reset gave the device its defaults again, forced.
        EXPECT_EQ(platform::CompareFunc::LessEqual,
            LastCall(Device(), platform::eGfxCall::SetState, platform::RenderState::ZFunc).args[1]);
        TakeCalls();

        renderer->RenderFrame(0.02f);
        EXPECT_EQ(drawn, TakeCalls());
        // The next case opens a renderer of its own, so this one goes first, and the pointer is
        // cleared so that nothing deletes it twice.
        delete renderer;
        renderer = nullptr;
    }
}

} // namespace
