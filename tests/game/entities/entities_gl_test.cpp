// A lane of waypoints, a prop and a mote of essence from the sample data, drawn for real (Mesa in
// software, SDL's offscreen driver) in the world's layer as the camera sees them from above, lit by a
// light of the world. Probe pixels decide: the lane's ribbon, the prop's red cap, the essence's bright
// heart and the cleared ground between them. The frame is kept in artefacts/.
#include "engine/render/Layer.h"
#include "engine/render/Line.h"
#include "engine/render/Renderer.h"
#include "platform/gfx/GlDevice.h"
#include "game/entities/Camera.h"
#include "game/entities/Essence.h"
#include "game/entities/Light.h"
#include "game/entities/Static.h"
#include "game/entities/WayPoint.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/WorldPointer.h"
#include "support/FrameArtefact.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int ScreenWidth = cHeadlessGame::ScreenWidth;
constexpr int ScreenHeight = cHeadlessGame::ScreenHeight;
const std::uint32_t Ground = 0xFF203040u;
const std::uint32_t LaneColour = 0xFFC0A020u;

struct cPixel
{
    int x, y;
};

struct cRgb
{
    int r, g, b;
};

class EntitiesGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        headless.UseGl();
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        world->CreatePrototypes();
        world->CreateParticlePresets();
        ASSERT_NE(nullptr, dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice()));
    }

    template <class Entity>
    Entity* Spawn(const char* name, const char* className)
    {
        return static_cast<Entity*>(world->SpawnEntity(name, className));
    }

    // A ribbon on the ground through the lane, from its first waypoint along the connections, added
    // onto the ground's colour from either side.
    void DrawLane(ceWayPoint* first)
    {
        cLine* line = new cLine();
        line->SetCentreColor(LaneColour);
        line->SetLeftStroke(0, 2.0f, LaneColour);
        line->SetRightStroke(0, 2.0f, LaneColour);
        int i = 0;
        for (cBody* node = first; node != nullptr; node = node->GetOutgoing(0), ++i)
        {
            const cVector3 p = node->GetPosition();
            line->SetPoint(i, p.x, p.y, p.z);
        }
        line->SetMaterial("SYSTEM/zadditive");
        line->Rebuild();
        world->GetLayer()->CreateBody(line);
    }

    // Only the world's layer is drawn, on the ground's colour. Its bodies queue their models as the
    // world's frame has them do.
    std::vector<unsigned char> DrawFrame()
    {
        for (int i = 0; i < g_renderer->GetLayerCount(); ++i)
            g_renderer->GetLayer(i)->SetEnabled(g_renderer->GetLayer(i) == world->GetLayer());
        cLayer* layer = world->GetLayer();
        layer->SetClearColor(Ground);
        for (int i = 0; i < layer->GetBodyCount(); ++i)
            layer->GetBody(i)->UpdateTransform(cMatrix4(), true);
        g_renderer->RenderFrame(0.0f);
        return headless.ReadFrame();
    }

    // Where a world point lands under the layer's view and projection.
    cPixel Project(const cVector3& point)
    {
        const cScreenPixel p = ProjectToScreen(*world, point, ScreenWidth, ScreenHeight);
        return {p.x, p.y};
    }

    static cRgb At(const std::vector<unsigned char>& rgba, cPixel p)
    {
        const unsigned char* pixel = &rgba[(static_cast<std::size_t>(p.y) * ScreenWidth + p.x) * 4];
        return {pixel[0], pixel[1], pixel[2]};
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(EntitiesGlTest, ALaneAPropAndAnEssenceUnderTheCamera)
{
    // The sun shines straight down (the third coordinate grows downwards).
    auto* sun = Spawn<ceLight>("Light", "LIGHT");
    sun->SetDirection(cVector3(0.0f, 0.0f, 1.0f));
    sun->Update(0.0f, 0.0f);
    world->ApplySettings();

    // The lane: four waypoints on the ground, each connected to the next.
    const cVector3 lane[] = {{-60, -42, 0}, {-20, -34, 0}, {20, -42, 0}, {60, -34, 0}};
    ceWayPoint* previous = nullptr;
    ceWayPoint* first = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        auto* waypoint = Spawn<ceWayPoint>(("w" + std::to_string(i + 1)).c_str(), "WAYPOINT");
        waypoint->SetPosition(lane[i]);
        if (previous != nullptr)
            cModule::Execute(previous, ("ConnectTo " + std::string(waypoint->GetName())).c_str());
        else
            first = waypoint;
        previous = waypoint;
    }
    DrawLane(first);

    auto* prop = Spawn<ceStatic>("Mushroom", "STATIC");
    cModule::Execute(prop, "sp Position -40 15 0");
    cModule::Execute(prop, "sp Model Props/mushroom_01");

    // A resting essence, grown to its full size over three seconds of steps.
    auto* essence = Spawn<ceEssence>("Essence", "ESSENCE");
    essence->SetPosition(cVector3(30.0f, 15.0f, -40.0f));
    for (int i = 0; i < 300; ++i)
        essence->Update(0.01f, i == 0 ? 3.0f : 0.0f);

    // The camera orbits the origin from 100 above it, looking straight down.
    auto* camera = Spawn<ceCamera>("Camera", "CAMERA");
    camera->SetCentre(cVector3());
    camera->SetDistance(100.0f);
    camera->SetAngles(cVector3());
    camera->SetMode(ceCamera::ModeOrbit);
    camera->Update(0.01f, 0.0f);
    camera->UpdateTransform(cMatrix4(), false);
    world->GetLayer()->GetView() = camera->GetViewMatrix();
    world->GetLayer()->SetEnabled(true);

    // The renderer hands the layer's projection to the device before the layer's update fits it to
    // the screen, so the first frame still has the default aspect; the second is the one to probe.
    DrawFrame();
    const std::vector<unsigned char> frame = DrawFrame();
    ASSERT_TRUE(SaveFrameArtefact("EntitiesGlTest_ALaneAPropAndAnEssenceUnderTheCamera", frame, ScreenWidth,
                                  ScreenHeight));

    const cRgb ground = At(frame, Project(cVector3(0.0f, 40.0f, 0.0f)));
    EXPECT_NEAR(0x20, ground.r, 8);
    EXPECT_NEAR(0x30, ground.g, 8);
    EXPECT_NEAR(0x40, ground.b, 8);

    for (const cVector3& node : {lane[1], lane[2], cVector3(0.0f, -38.0f, 0.0f)})
    {
        const cRgb ribbon = At(frame, Project(node));
        EXPECT_NEAR(0xC0 + 0x20, ribbon.r, 16) << node.x;
        EXPECT_NEAR(0xA0 + 0x30, ribbon.g, 16) << node.x;
        EXPECT_NEAR(0x20 + 0x40, ribbon.b, 16) << node.x;
    }

    // The cap, seen from above, is red.
    const cRgb cap = At(frame, Project(cVector3(-40.0f - 6.0f, 15.0f, -28.0f)));
    EXPECT_GT(cap.r, cap.g + 40);
    EXPECT_GT(cap.r, cap.b + 40);

    // The essence's heart is bright and bluish white.
    const cRgb heart = At(frame, Project(cVector3(30.0f, 15.0f, -40.0f)));
    EXPECT_GT(heart.r, 170);
    EXPECT_GT(heart.g, 170);
    EXPECT_GT(heart.b, 200);
}
