// The renderer's frame on the recording device: each layer's clear, fog, transforms and lights (a
// layer without a light list keeps the lights of the one before under its own view), the copy into
// a target texture right after the layer's turn whether it is enabled or not, and the drawing of a
// model: line lists, statistics, the scissor rectangle of clipped models, wire frames, lost frames.
#include "LayerTestSupport.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/Skin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Story = std::vector<std::string>;
using Calls = std::vector<std::string>;

// The call texts of one frame that are of the kinds named.
Calls Only(const Calls& calls, const std::vector<std::string>& prefixes)
{
    // Keeps the calls in the order they were recorded, so the expected lists below check the
    // sequence as well as the content.
    Calls kept;
    for (const std::string& call : calls)
    {
        for (const std::string& prefix : prefixes)
        {
            // A prefix may reach into the arguments: "SetState(Fog" picks the fog states out of
            // all SetState calls. A call shorter than the prefix compares unequal and is dropped.
            if (call.compare(0, prefix.size(), prefix) == 0)
            {
                kept.push_back(call);
                // One match is enough; without this, a call fitting two prefixes would be listed
                // twice.
                break;
            }
        }
    }
    return kept;
}

// Renders two frames: the first with both layers on, to compare what each sends; the second with
// the lit layer disabled, to see that only the overlay's fog state remains.
TEST_F(LayerTest, LayerWithoutLightsKeepsThePreviousLightsUnderItsOwnViewAndFogFollowsEachLayer)
{
    cLight sun, lamp, off;
    // The direction is given with length 2 and reaches the device as 0 0 -1, so it is normalised
    // on the way. Intensities arrive halved: 1 gives the sun a diffuse of 0.5, and 2 leaves the
    // lamp's colour as it is, 0x80 / 255 = 0.501961.
    sun.SetDirectional(0.0f, 0.0f, -2.0f, 1.0f);
    lamp.SetPoint(1.0f, 2.0f, 3.0f, 0xFF804020u, 2.0f, 10.0f);
    cLight rangeless;
    // A range of 0 must not end in a division by zero. The lamp's range of 10 gives a quadratic
    // attenuation of 1 / (10 x 10) = 0.01, while this light gets the fixed 50000.
    rangeless.SetPoint(0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.5f, 0.0f);
    cArray<cLight*> lights;
    // The place in the list is the device's light slot. The unset light at place 2 only disables
    // its slot and does not move the next light up; slots 4 to 7, past the end of the list, are
    // disabled too.
    for (cLight* light : {&sun, &lamp, &off, &rangeless})
        lights.Add(light);

    cLayer* world = Layer(128);
    world->SetLights(&lights);
    world->SetLinearFog(0xFF336699u, 10.0f, 250.0f);
    cLayer* overlay = Layer(192);
    // An offset of 42 tells the overlay's view matrix from the world's identity.
    overlay->GetView().m[12] = 42.0f;
    overlay->SetExponentialFog(0xFF000000u, 0.5f);
    overlay->SetClearColor(0xFF102030u);

    Device()->ClearCalls();
    renderer->RenderFrame(0.01f);
    const Calls calls = Only(TakeCalls(), {"Clear", "SetState(Fog", "SetMatrix(View", "SetLight", "EnableLight"});
    // Float states are recorded as the integer with the same bits: 1092616192 is 10.0f, 1132068864
    // is 250.0f and 1056964608 is 0.5f. The colour 4281558681 is 0xFF336699 in decimal.
    EXPECT_EQ((Calls{"Clear(Target|ZBuffer, ff000000, 1, 0)",
                     "Clear(ZBuffer, 00000000, 1, 0)",
                     "SetState(FogEnable, 1)", "SetState(FogStart, 1092616192)", "SetState(FogEnd, 1132068864)",
                     "SetState(FogColor, 4281558681)", "SetState(FogTableMode, 3)",
                     "SetMatrix(View, 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1)",
                     "SetLight(0, Directional, diffuse 0.5 0.5 0.5 0.5, specular 0.5 0.5 0.5 0.5, ambient 0 0 0 0, "
                     "direction 0 0 -1)",
                     "EnableLight(0, 1)",
                     "SetLight(1, Point, diffuse 0.501961 0.25098 0.12549 1, specular 0.501961 0.25098 0.12549 1, "
                     "ambient 0 0 0 0, position 1 2 3, range 300, attenuation 1 0 0.01)",
                     "EnableLight(1, 1)", "EnableLight(2, 0)",
                     "SetLight(3, Point, diffuse 0.25 0.25 0.25 0.25, specular 0.25 0.25 0.25 0.25, ambient 0 0 0 0, "
                     "position 0 0 0, range 300, attenuation 1 0 50000)",
                     "EnableLight(3, 1)", "EnableLight(4, 0)", "EnableLight(5, 0)", "EnableLight(6, 0)",
                     "EnableLight(7, 0)",
                     // the overlay: its own clear colour, fog and view, and no light calls at all
                     "Clear(ZBuffer, 00000000, 1, 0)", "Clear(Target, ff102030, 1, 0)",
                     "SetState(FogEnable, 1)", "SetState(FogDensity, 1056964608)", "SetState(FogColor, 4278190080)",
                     "SetState(FogTableMode, 1)",
                     "SetMatrix(View, 1 0 0 0 0 1 0 0 0 0 1 0 42 0 0 1)"}),
              calls);

    overlay->SetFogOff();
    world->SetEnabled(false);
    Device()->ClearCalls();
    renderer->RenderFrame(0.01f);
    EXPECT_EQ((Calls{"SetState(FogEnable, 0)"}), Only(TakeCalls(), {"SetState(Fog", "EnableLight"}))
        << "a disabled layer is neither fogged nor lit";
}

// Draws three frames: one with queued bodies, one that looks at the device calls around the copy,
// and one with a target that cannot be copied into.
TEST_F(LayerTest, TargetLayerIsCopiedRightAfterItsTurnEnabledOrNot)
{
    Material("M/a");
    Material("M/ui")->SetGui();
    cLayer* world = Layer(128);
    cLayer* loading = Layer(150);
    cItemLayer* items = Layer<cItemLayer>(5000);
    cTexture* target = manager->CreateTexture("blur/rt", 64, 64, TextureFormat::A8R8G8B8, TextureKind::RenderTarget, false);
    ASSERT_NE(nullptr, target);
    target->PrepareForRendering();
    loading->SetTarget(target);
    // A disabled layer sends no depth clear and no view of its own, so its turn shows up in the
    // story as the copy alone.
    loading->SetEnabled(false);
    Queue(Body("W", "M/a", 1.0f));
    cBody* item = Body("Item", "M/ui", 9.0f);
    Queue(item);
    items->AddBody(item);
    (void)world;

    const Story story = Frame();
    // The body's x is the number after "World": 1 is the world's body, 9 the item. Both were
    // queued, yet the item appears only in the interface layer's turn, after the copy.
    EXPECT_EQ((Story{"Clear all", "Clear depth", "View 0", "Cull CCW", "World 1", "Triangles 2",
                     "Copy", // the load screen's copy holds the world, not the interface drawn after it
                     "Clear depth", "View 0", "Cull none", "World 9", "Triangles 2"}),
              story);

    Device()->ClearCalls();
    renderer->RenderFrame(0.01f);
    // The surface copy is made outside a BeginDrawing and EndDrawing pair: drawing is closed
    // before it and opened again for the layers that follow. The last EndDrawing closes the frame.
    const Calls copy = Only(TakeCalls(), {"EndDrawing", "GetBackBuffer", "CopySurface", "BeginDrawing"});
    EXPECT_EQ((Calls{"BeginDrawing()", "EndDrawing()", "GetBackBuffer() = BackBuffer",
                     "CopySurface(BackBuffer, Texture1.Level0, 2)", "BeginDrawing()", "EndDrawing()"}),
              copy);

    // A target without a device texture is skipped, not copied into.
    cTexture* unprepared = manager->CreateTexture("blur/none", 64, 64, TextureFormat::A8R8G8B8,
                                                  TextureKind::Temporary, false);
    loading->SetTarget(unprepared);
    // Nothing was queued again, so the world's body is gone. The interface layer walks its own
    // list and still sets the item's matrix, but the part lost its queued flag when it was first
    // drawn, so no triangles follow.
    EXPECT_EQ(Story({"Clear all", "Clear depth", "View 0", "Cull CCW", "Clear depth", "View 0", "Cull none", "World 9"}),
              Frame());
}

// Four bodies go through one wire frame pass, each with a different drawing option, and the states
// between their draws show what is switched on and off again.
TEST_F(LayerTest, ModelDrawingCountsLineListsClipsAndDrawsWireFrames)
{
    Material("M/a");
    cItemLayer* items = Layer<cItemLayer>(5000);
    cBody* lines = Body("Lines", "M/a", 0.0f);
    lines->GetModel(0)->SetLineList(true);
    cBody* clippedA = Body("ClipA", "M/a", 600.0f);
    // Clip sizes are in interface units, two to a pixel here, and the rectangle starts at the
    // model's position: x runs from 600 / 2 = 300 to (600 + 800) / 2 = 700, y from 0 to 300 / 2 =
    // 150.
    clippedA->GetModel(0)->SetClipSize(800.0f, 300.0f);
    cBody* clippedB = Body("ClipB", "M/a", 0.0f);
    clippedB->GetModel(0)->SetClipSize(1600.0f, 1200.0f);
    cBody* solid = Body("Solid", "M/a", 0.0f);
    // Stays filled although wire frames are on: fill mode 3 is solid, 2 is wire frame. Being
    // unclipped, it also has to turn off the scissor test left on by the body before it.
    solid->SetDrawnSolid(true);
    for (cBody* body : {lines, clippedA, clippedB, solid})
    {
        Queue(body);
        items->AddBody(body);
    }
    renderer->SetWireframe(true);
    // Reset just before the frame, so the totals checked below belong to these four draws.
    renderer->ResetStatistics();
    Device()->ClearCalls();
    renderer->RenderFrame(0.01f);
    const Calls calls = Only(TakeCalls(), {"SetState(FillMode", "SetState(ScissorTestEnable", "SetScissor", "DrawIndexed"});
    // The interface is 1600 units wide on an 800 x 600 screen.
    EXPECT_EQ((Calls{"SetState(FillMode, 2)", "DrawIndexed(LineList, 0, 4, 3, Index16, 16)",
                     "SetState(FillMode, 2)", "SetState(ScissorTestEnable, 1)", "SetScissor(300, 0, 700, 150)",
                     "DrawIndexed(TriangleList, 0, 4, 2, Index16, 16)",
                     "SetState(FillMode, 2)", "SetScissor(0, 0, 800, 600)",
                     "DrawIndexed(TriangleList, 0, 4, 2, Index16, 16)",
                     "SetState(FillMode, 3)", "SetState(ScissorTestEnable, 0)",
                     "DrawIndexed(TriangleList, 0, 4, 2, Index16, 16)"}),
              calls);
    EXPECT_EQ(4, renderer->GetDrawCalls());
    // Four models of 6 indices and 4 vertices each give 24 and 16.
    EXPECT_EQ(24, renderer->GetIndexCount());
    EXPECT_EQ(2 + 2 + 2 + 2, renderer->GetTriangleCount()) << "6 line indices count as 2 triangles";
    EXPECT_EQ(16, renderer->GetVertexCount());
    renderer->SetWireframe(false);
}

// The arrays a draw names for the device to keep: a model's stay under their keys from frame to frame,
// take a new version with every write, and are let go when the model frees them. Kinds that write an
// array anew for every frame name none for it: the device streams it.
TEST_F(LayerTest, DrawsNameTheArraysTheDeviceMayKeepUntilTheyChange)
{
    Material("M/a");
    Layer(128);
    cBody* body = Body("W", "M/a", 1.0f);
    cModel* model = body->GetModel(0);
    // Queues the body anew each time, because a drawn part leaves the queue. Exactly one draw is
    // expected; should there be none, an empty value is returned, since back() on an empty vector
    // is undefined.
    const auto drawn = [&] {
        Queue(body);
        Device()->ClearCalls();
        renderer->RenderFrame(0.01f);
        const std::vector<platform::cGfxKeptArrays> kept = Device()->GetKeptArraysOfDraws();
        EXPECT_EQ(1u, kept.size());
        return kept.empty() ? platform::cGfxKeptArrays() : kept.back();
    };
    const platform::cGfxKeptArrays first = drawn();
    // A key of 0 stands for an array the device is not asked to keep, so both must differ from it,
    // and from each other.
    EXPECT_NE(0u, first.vertices.key);
    EXPECT_NE(0u, first.indices.key);
    EXPECT_NE(first.vertices.key, first.indices.key);

    struct cCase
    {
        const char* change;
        std::function<void()> make;
        bool verticesChange;
        bool indicesChange;
    };
    // The cases build on one another, all changing the same model. Changing a count makes a new
    // version just as a write does, and only for the array concerned. The cast in the last case
    // selects const access, which must leave the version alone.
    const cCase cases[] = {
        {"nothing", [] {}, false, false},
        {"vertices written", [&] { model->GetVertexData()[0] = 1; }, true, false},
        {"indices written", [&] { model->GetIndexData(0)[0] = 0; }, false, true},
        {"fewer vertices", [&] { model->SetVertexCount(3, false); }, true, false},
        {"fewer indices", [&] { model->SetIndexCount(0, 3, false); }, false, true},
        {"a read of the vertices", [&] { static_cast<const cModel*>(model)->GetVertexData(); }, false, false},
    };
    // Versions are compared with the draw just before, keys with the very first one: a change may
    // renew the version but must never replace the key.
    platform::cGfxKeptArrays before = first;
    for (const cCase& c : cases)
    {
        c.make();
        const platform::cGfxKeptArrays after = drawn();
        EXPECT_EQ(first.vertices.key, after.vertices.key) << c.change;
        EXPECT_EQ(first.indices.key, after.indices.key) << c.change;
        EXPECT_EQ(c.verticesChange, after.vertices.version != before.vertices.version) << c.change;
        EXPECT_EQ(c.indicesChange, after.indices.version != before.indices.version) << c.change;
        before = after;
    }

    // Has to come after all the draws, as it takes the model's parts away. Both keys are given
    // back, the indices' first.
    model->ClearParts();
    EXPECT_EQ((std::vector<std::uint64_t>{first.indices.key, first.vertices.key}), Device()->GetForgottenKeys());

    cSkin skin;
    skin.SetSkinned();
    // Asked directly, without a frame. Bending moves only the vertices, so the indices can still
    // be kept.
    const platform::cGfxKeptArrays skinned = skin.GetKeptArrays(0);
    EXPECT_EQ(0u, skinned.vertices.key) << "a skinned mesh is bent anew as its bones move";
    EXPECT_NE(0u, skinned.indices.key);
    cParticleSystem particles;
    const platform::cGfxKeptArrays quads = particles.GetKeptArrays(0);
    EXPECT_EQ(0u, quads.vertices.key);
    EXPECT_EQ(0u, quads.indices.key);
}

// One simulated loss covers the single frame drawn here. The early way out must still clear the
// busy flag and advance the frame counter.
TEST_F(LayerTest, LostFrameDrawsNothingButCountsTheFrame)
{
    Material("M/a");
    Layer(128);
    Queue(Body("W", "M/a", 1.0f));
    const int frames = renderer->GetFrameCount();
    Device()->SimulateLoss(1);
    EXPECT_EQ(Story(), Frame());
    EXPECT_FALSE(renderer->IsBusy());
    EXPECT_EQ(frames + 1, renderer->GetFrameCount());
}

} // namespace
