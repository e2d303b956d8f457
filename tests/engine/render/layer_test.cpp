// Layers on the recording device: 3D layers draw the shared queue material by material in name order,
// opaque before blended, two-sided parts twice; a layer that drives its bodies draws what its own
// update queued, also while paused; interface layers walk their item trees parents first; nothing
// deleted is drawn afterwards; parts wholly outside the view are left out, skins by their pose bound
// before they are bent, other models by the box of their vertices as last written; projections follow
// the screen or stay orthographic.
#include "CountingModel.h"
#include "LayerTestSupport.h"

#include "engine/render/Bone.h"
#include "engine/render/Skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Story = std::vector<std::string>;

TEST_F(LayerTest, ThreeDLayersShareTheQueueMaterialByMaterialOpaqueFirstTwoSidedTwice)
{
    Material("M/b");
    Material("M/a");
    Material("M/glass", 1);
    Material("M/cloth")->SetTwoSided(true); // also blends
    Material("M/odd", 2);
    cItemLayer* items = Layer<cItemLayer>(5000);
    cLayer* own = Layer(192);
    cLayer* world = Layer(128);
    ASSERT_EQ(world, renderer->GetLayer(0));
    ASSERT_EQ(items, renderer->GetLayer(2));

    own->SetUpdateBodies();
    own->SetPaused(true);
    cBody* ownBody = new cBody();
    auto* counting = new cCountingModel();
    counting->SetVertexCapacity(4);
    counting->SetVertexCount(4, true);
    std::memset(counting->GetVertexData(), 0, 4 * 16);
    counting->SetIndexCount(0, 3, true);
    std::memset(counting->GetIndexData(0), 0, 6);
    counting->SetPartMaterialByName(0, "M/a");
    counting->SetLocalPosition(50.0f, 0.0f, Depth);
    ownBody->AddModel(counting);
    bodies.push_back(ownBody);
    own->AddBody(ownBody);

    cBody* odd = Body("Odd", "M/odd", 5.0f);
    for (cBody* body : {Body("Wb", "M/b", 1.0f), Body("Wa", "M/a", 2.0f), Body("Wg", "M/glass", 3.0f),
                        Body("Wc", "M/cloth", 4.0f), odd})
        Queue(body);

    EXPECT_EQ((Story{"Clear all",
                     // the world's layer: everything the game queued
                     "Clear depth", "View 0", "Cull CCW", "World 2", "Triangles 2", "World 1", "Triangles 2",
                     "Cull CW", "World 4", "Triangles 2", "Cull CCW", "World 4", "Triangles 2", "World 3",
                     "Triangles 2",
                     // the layer that drives its own body: only what its update queued
                     "Clear depth", "View 0", "World 50", "Triangles 1",
                     // the interface layer without bodies
                     "Clear depth", "View 0", "Cull none"}),
              Frame());
    EXPECT_TRUE(odd->GetModel(0)->GetPart(0).queued) << "a blend value of 2 is drawn by neither pass";

    EXPECT_EQ((Story{"Clear all", "Clear depth", "View 0", "Cull CCW", "Clear depth", "View 0", "World 50",
                     "Triangles 1", "Clear depth", "View 0", "Cull none"}),
              Frame())
        << "a paused layer still transforms and draws its bodies";
    EXPECT_EQ(0, counting->updates) << "with a time step of 0";
    own->SetPaused(false);
    Frame(0.25f);
    EXPECT_EQ(1, counting->updates);
    EXPECT_FLOAT_EQ(0.25f, counting->lastDt);
}

TEST_F(LayerTest, InterfaceLayerDrawsTreesParentsFirstChildrenInNameOrder)
{
    Material("M/ui");
    cItemLayer* items = Layer<cItemLayer>(5000);
    cBody* panel = Body("Panel", "M/ui", 1.0f);
    Body("B", "M/ui", 3.0f, panel);
    cBody* a = Body("A", "M/ui", 2.0f, panel);
    Body("A1", "M/ui", 4.0f, a);
    cBody* c = Body("C", "M/ui", 5.0f, panel);
    Body("C1", "M/ui", 6.0f, c);
    c->SetDisabled(true);
    cBody* hidden = Body("Hidden", "M/ui", 9.0f);
    cBody* bare = Body("Bare", nullptr, 7.0f);
    for (cBody* body : {panel, hidden, bare})
    {
        Queue(body);
        items->AddBody(body);
    }
    c->SetDisabled(false);
    Queue(c);
    c->SetDisabled(true);
    hidden->SetActive(false);

    EXPECT_EQ((Story{"Clear all", "Clear depth", "View 0", "Cull none", "World 1", "Triangles 2", "World 2",
                     "Triangles 2", "World 4", "Triangles 2", "World 3", "Triangles 2", "World 7"}),
              Frame());
    EXPECT_FALSE(bare->GetModel(0)->GetPart(0).queued) << "a part without a material loses its flag undrawn";
    EXPECT_TRUE(c->GetModel(0)->GetPart(0).queued) << "a disabled child hides its whole subtree";

    // A body deleted while it is queued and listed is never drawn.
    Queue(panel);
    delete panel;
    bodies.erase(std::find(bodies.begin(), bodies.end(), panel));
    EXPECT_EQ(2, items->GetBodyCount());
    EXPECT_EQ((Story{"Clear all", "Clear depth", "View 0", "World 7"}), Frame()) << "the culling is still off";
}

// An item's model wholly off the 1600 x 1200 interface is done with undrawn; the models drawn around
// it keep their own matrices and draws.
TEST_F(LayerTest, InterfaceModelsWhollyOffTheScreenAreLeftOutAndDoneWith)
{
    Material("M/ui");
    cItemLayer* items = Layer<cItemLayer>(5000);
    struct cCase
    {
        const char* what;
        float x, y, half;
        bool drawn;
    };
    const cCase cases[] = {
        {"on the screen", 800, 600, 10, true},
        {"left of the screen", -100, 600, 10, false},
        {"right of the screen", 1700, 600, 10, false},
        {"parked above the screen", 800, -200, 50, false},
        {"below the screen", 800, 1300, 50, false},
        {"across the top border", 800, 0, 50, true},
        {"across the right border", 1600, 600, 50, true},
    };
    Frame(); // the cull mode is set by then
    for (const cCase& c : cases)
    {
        cBody* body = Body(c.what, "M/ui", 1.0f);
        body->AddModel(Quad("M/ui", 2.0f));
        cModel* model = body->GetModel(0);
        const float corners[4][2] = {{-c.half, -c.half}, {c.half, -c.half}, {-c.half, c.half}, {c.half, c.half}};
        for (int v = 0; v < 4; ++v)
        {
            const float position[3] = {corners[v][0], corners[v][1], 0.0f};
            std::memcpy(model->GetVertexData() + 16 * v, position, sizeof(position));
        }
        model->SetLocalPosition(c.x, c.y, 0.0f);
        // The second model stands on the screen where its quad's single point lies.
        body->GetModel(1)->SetLocalPosition(800.0f, 600.0f, 0.0f);
        Queue(body);
        items->AddBody(body);
        const Story drawn = {"Clear all", "Clear depth", "View 0", "World " + Number(c.x), "Triangles 2",
                             "World 800", "Triangles 2"};
        const Story second = {"Clear all", "Clear depth", "View 0", "World 800", "Triangles 2"};
        EXPECT_EQ(c.drawn ? drawn : second, Frame()) << c.what;
        EXPECT_FALSE(model->GetPart(0).queued) << c.what;
        items->RemoveBody(body);
    }
}

TEST_F(LayerTest, DeletedOrUnregisteredPartsAreNeverDrawnByA3DLayer)
{
    Material("M/a");
    Layer(128);
    cBody* doomed = Body("Doomed", "M/a", 1.0f);
    Queue(doomed);
    bodies.clear();
    delete doomed;

    cMaterial loose; // never registered: no user list of the resource manager holds its parts
    cBody* stray = Body("Stray", nullptr, 2.0f);
    stray->GetModel(0)->SetPartMaterial(0, &loose);
    Queue(stray);
    EXPECT_EQ((Story{"Clear all", "Clear depth", "View 0", "Cull CCW"}), Frame());
    EXPECT_TRUE(stray->GetModel(0)->GetPart(0).queued);
    stray->GetModel(0)->SetPartMaterial(0, nullptr);
}

// The view of the default layer from the identity view reaches tan(30 degrees) x 100 = 58 up and
// 58 x the aspect to the sides at the quads' depth of 100.
TEST_F(LayerTest, PartsWhollyOutsideTheViewAreLeftOutAndDoneWith)
{
    Material("M/a");
    Material("M/cloth")->SetTwoSided(true);
    Layer(128);
    struct cCase
    {
        const char* what;
        const char* material;
        float x, y, z, half;
        bool drawn;
    };
    const cCase cases[] = {
        {"in the middle", "M/a", 0, 0, Depth, 1, true},
        {"right of the view", "M/a", 500, 0, Depth, 1, false},
        {"left of the view", "M/a", -500, 0, Depth, 1, false},
        {"above the view", "M/a", 0, 500, Depth, 1, false},
        {"below the view", "M/a", 0, -500, Depth, 1, false},
        {"behind the eye", "M/a", 0, 0, -50, 1, false},
        {"beyond the far plane", "M/a", 0, 0, 5000, 1, false},
        {"across the right border", "M/a", 100, 0, Depth, 50, true},
        {"across the near plane", "M/a", 0, 0, 0, 20, true},
        {"two-sided, right of the view", "M/cloth", 500, 0, Depth, 1, false},
    };
    Frame();
    const Story empty = Frame(); // the cull mode is set by then
    for (const cCase& c : cases)
    {
        cBody* body = Body(c.what, c.material, c.x);
        cModel* model = body->GetModel(0);
        const float corners[4][2] = {{-c.half, -c.half}, {c.half, -c.half}, {-c.half, c.half}, {c.half, c.half}};
        for (int v = 0; v < 4; ++v)
        {
            // Tilted: the quad reaches as far in depth as upwards.
            const float position[3] = {corners[v][0], corners[v][1], corners[v][1]};
            std::memcpy(model->GetVertexData() + 16 * v, position, sizeof(position));
        }
        model->SetLocalPosition(c.x, c.y, c.z);
        Queue(body);
        const Story story = Frame();
        if (c.drawn)
            EXPECT_NE(story.end(), std::find(story.begin(), story.end(), "Triangles 2")) << c.what;
        else
            EXPECT_EQ(empty, story) << c.what << ": no draw, and no state for a material with nothing in view";
        EXPECT_FALSE(model->GetPart(0).queued) << c.what;
    }
}

// One body's quad, rewritten between some frames: the view test follows the vertices as last written.
TEST_F(LayerTest, AModelIsTestedOnItsVerticesAsLastWritten)
{
    Material("M/a");
    Layer(128);
    cBody* body = Body("Quad", "M/a", 0.0f);
    cModel* model = body->GetModel(0);
    const struct
    {
        float x;
        bool rewritten;
        bool drawn;
    } frames[] = {
        {0, true, true}, {500, true, false}, {500, false, false}, {0, true, true}, {0, false, true}, {-500, true, false},
    };
    Frame();
    for (const auto& f : frames)
    {
        if (f.rewritten)
        {
            for (int v = 0; v < 4; ++v)
            {
                const float position[3] = {f.x + static_cast<float>(v % 2), static_cast<float>(v / 2), 0.0f};
                std::memcpy(model->GetVertexData() + 16 * v, position, sizeof(position));
            }
        }
        Queue(body);
        const Story story = Frame();
        EXPECT_EQ(f.drawn, std::find(story.begin(), story.end(), "Triangles 2") != story.end())
            << f.x << (f.rewritten ? " rewritten" : " kept");
    }
}

// A bone whose bind pose is the identity and whose pose now moves points by dx.
void PoseBone(cBone& bone, float dx)
{
    const cMatrix4 identity;
    bone.SetPositionXYZ(0.0f, 0.0f, 0.0f);
    bone.UpdateTransform(identity, false);
    bone.SetPositionXYZ(dx, 0.0f, 0.0f);
    bone.UpdateTransform(identity, false);
}

// A quad bent by one bone: out of view by its pose bound it is neither bent nor drawn; back in view it
// is bent to the pose of its last transform and drawn. Whoever reads its vertices sees them bent.
TEST_F(LayerTest, ASkinOutOfViewIsNeitherBentNorDrawnAndIsBentForWhoeverReadsIt)
{
    Material("M/a");
    Layer(128);
    cBone bone;
    PoseBone(bone, 0.0f);
    cSkin* skin = new cSkin();
    for (int v = 0; v < 4; ++v)
    {
        skin->AddVertex(static_cast<float>(v % 2), static_cast<float>(v / 2), Depth);
        skin->AddWeight(v, &bone, 1.0f);
    }
    skin->SetSkinned();
    skin->SetIndexCount(0, 6, true);
    const std::uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    std::memcpy(skin->GetIndexData(0), indices, sizeof(indices));
    skin->SetPartMaterialByName(0, "M/a");
    cBody* body = new cBody();
    body->AddModel(skin);
    Frame();
    const Story empty = Frame();
    const struct
    {
        const char* what;
        float x;
        bool drawn;
    } frames[] = {
        {"in view", 0, true},
        {"right of the view", 500, false},
        {"further right", 800, false},
        {"back in view", 10, true},
        {"in view, unmoved", 10, true},
        {"left of the view", -500, false},
        {"back in view near the left border", -60, true},
    };
    for (const auto& f : frames)
    {
        PoseBone(bone, f.x);
        Queue(body);
        const Story story = Frame();
        if (f.drawn)
        {
            EXPECT_NE(story.end(), std::find(story.begin(), story.end(), "Triangles 2")) << f.what;
            EXPECT_FALSE(skin->AreVerticesPending()) << f.what << ": bent for its draw";
        }
        else
        {
            EXPECT_EQ(empty, story) << f.what << ": no draw, and no state for a material with nothing in view";
            EXPECT_TRUE(skin->AreVerticesPending()) << f.what << ": not bent";
        }
        EXPECT_FALSE(skin->GetPart(0).queued) << f.what;
        // Moved on before the vertices are read: they show the pose of the transform.
        PoseBone(bone, 3000.0f);
        EXPECT_FLOAT_EQ(f.x + 1.0f, skin->GetRenderVertices()[3].position[0]) << f.what;
        EXPECT_FLOAT_EQ(1.0f, skin->GetRenderVertices()[3].position[1]) << f.what;
    }
    delete body; // and its skin
}

TEST_F(LayerTest, PerspectiveFollowsTheScreenAndOrthoStays)
{
    cLayer* perspective = Layer(1);
    cLayer* ortho = Layer(2);
    cMatrix4 initial;
    initial.Perspective(1.0471976f, 1.6f, 1.0f, 1000.0f);
    EXPECT_EQ(0, std::memcmp(initial.m, perspective->GetProjection().m, sizeof(initial.m)));

    ortho->SetOrtho(1600.0f, 1200.0f, 0.0f, 0.0f);
    const cMatrix4 orthoProjection = ortho->GetProjection();
    cVector3 corner(1600.0f, 1200.0f, 1000.0f);
    orthoProjection.TransformPoint(corner);
    EXPECT_FLOAT_EQ(1.0f, corner.x);
    EXPECT_FLOAT_EQ(-1.0f, corner.y) << "y runs down";
    EXPECT_FLOAT_EQ(1.0f, corner.z);
    cVector3 origin(0.0f, 0.0f, -1000.0f);
    orthoProjection.TransformPoint(origin);
    EXPECT_FLOAT_EQ(-1.0f, origin.x);
    EXPECT_FLOAT_EQ(1.0f, origin.y);
    EXPECT_FLOAT_EQ(0.0f, origin.z);

    Frame();
    cMatrix4 screen;
    screen.Perspective(1.0471976f, 800.0f / 600.0f, 1.0f, 1000.0f);
    EXPECT_EQ(0, std::memcmp(screen.m, perspective->GetProjection().m, sizeof(screen.m)));
    EXPECT_EQ(0, std::memcmp(orthoProjection.m, ortho->GetProjection().m, sizeof(screen.m)));
}

TEST_F(LayerTest, CameraFacingModelTurnsWithTheViewAndKeepsItsPlace)
{
    Material("M/sprite");
    cLayer* layer = Layer(128);
    layer->GetView().RotateZ(0.5f);
    layer->GetView().m[12] = 7.0f;
    cBody* body = Body("Sprite", "M/sprite", 10.0f);
    cModel* model = body->GetModel(0);
    model->SetCameraFacing(true);
    model->AddRoll(0.25f);
    Queue(body);
    Frame();

    cMatrix4 inverse;
    MatrixInverse(layer->GetView(), inverse);
    cMatrix4 expected;
    expected.RotateZ(0.25f);
    expected.MultiplyAffine(expected, inverse);
    const float* world = model->GetWorldMatrix();
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(expected.m[i], world[i], 1e-6f) << i;
    EXPECT_FLOAT_EQ(10.0f, world[12]);
    EXPECT_FLOAT_EQ(0.0f, world[13]);
}

} // namespace

// A model that tells when it is deleted (with the body holding it).
class cWatchedModel : public cModel
{
public:
    explicit cWatchedModel(int* deletions) : deletions(deletions) {}
    ~cWatchedModel() override { ++*deletions; }

private:
    int* deletions;
};

TEST_F(LayerTest, TheBodiesALayerMadeGoWithItOnceEvenAfterLeavingItsList)
{
    int deletions = 0;
    auto* layer = new cLayer();
    renderer->AddLayer(layer);
    layer->CreateBody(new cWatchedModel(&deletions));
    cBody* cleared = layer->CreateBody(new cWatchedModel(&deletions));
    cBody* deletedFirst = layer->CreateBody(new cWatchedModel(&deletions));
    cBody* lent = new cBody();
    lent->AddModel(new cWatchedModel(&deletions));
    layer->AddBody(lent);
    layer->ClearBodies();
    layer->AddBody(cleared);
    delete deletedFirst;
    ASSERT_EQ(1, deletions);

    delete layer;
    EXPECT_EQ(3, deletions) << "the two made bodies still alive, not the lent one, none twice";
    delete lent;
    EXPECT_EQ(4, deletions);
}

namespace
{

std::vector<std::string> Draws(const std::vector<std::string>& story)
{
    std::vector<std::string> draws;
    for (const std::string& line : story)
    {
        if (line.rfind("World ", 0) == 0)
            draws.push_back(line);
    }
    return draws;
}

// The queue order never matters: a material draws its queued parts in the order of its users, which is
// the order of their allocations, across releases, re-allocations, deletions and material changes.
TEST_F(LayerTest, QueuedPartsAreDrawnInAllocationOrderAcrossReleasesAndDeletions)
{
    Material("M/a");
    Material("M/b");
    Material("M/c");
    Layer(128);
    std::vector<cBody*> quads;
    for (int i = 1; i <= 6; ++i)
        quads.push_back(Body(("Q" + std::to_string(i)).c_str(), "M/a", static_cast<float>(i)));
    cModel* q2 = quads[1]->GetModel(0);
    cModel* q3 = quads[2]->GetModel(0);
    cModel* q6 = quads[5]->GetModel(0);
    for (int i = 5; i >= 0; --i)
        Queue(quads[i]);
    Queue(quads[0]); // queued twice: drawn once

    // While queued: Q2 allocates again (last user of M/a now), Q3 moves to M/b, Q4 is deleted, Q6
    // goes to M/c, which is then destroyed by force.
    q2->SetPartMaterialByName(0, "M/b");
    q2->SetPartMaterialByName(0, "M/a");
    q3->SetPartMaterialByName(0, "M/b");
    bodies.erase(std::find(bodies.begin(), bodies.end(), quads[3]));
    delete quads[3];
    q6->SetPartMaterialByName(0, "M/c");
    ASSERT_TRUE(manager->DestroyMaterialByName("M/c", true));
    EXPECT_EQ(nullptr, q6->GetPartMaterial(0));

    const std::vector<std::string> expected{"World 1", "World 5", "World 2", "World 3"};
    EXPECT_EQ(expected, Draws(Frame()));
    EXPECT_TRUE(Draws(Frame()).empty()) << "each drawn part is done with";
    for (cBody* body : {quads[4], quads[2], quads[1], quads[0]})
        Queue(body);
    EXPECT_EQ(expected, Draws(Frame())) << "the next frame keeps the order";
}

// A few of many users queued, most in their order and one behind them: each is found past the users
// between and drawn once, in allocation order.
TEST_F(LayerTest, AFewOfManyUsersQueuedAreDrawnOnceInAllocationOrder)
{
    Material("M/a");
    Layer(128);
    std::vector<cBody*> quads;
    for (int i = 1; i <= 30; ++i)
        quads.push_back(Body(("Q" + std::to_string(i)).c_str(), "M/a", static_cast<float>(i)));
    for (int i : {2, 9, 10, 23, 30, 4, 23})
        Queue(quads[i - 1]);
    const std::vector<std::string> expected{"World 2", "World 4", "World 9", "World 10", "World 23", "World 30"};
    EXPECT_EQ(expected, Draws(Frame()));
}

// A material no pass draws (a blend value of 2) keeps the parts queued with it: many made, queued and
// deleted leave no entry that a later pass would read, and the live ones are drawn once it blends.
TEST_F(LayerTest, AQueueNoLayerTakesForgetsDeletedModelsAndKeepsTheLiveOnes)
{
    cMaterial* odd = Material("M/odd", 2);
    Layer(128);
    cBody* first = Body("First", "M/odd", 1.0f);
    Queue(first);
    for (int i = 0; i < 2000; ++i)
    {
        cBody* passing = Body("Passing", "M/odd", 9.0f);
        bodies.pop_back();
        Queue(passing);
        delete passing;
        if (i == 1000)
            Queue(Body("Second", "M/odd", 2.0f));
        Queue(first);
        Frame();
    }
    odd->GetRenderStates().alphaBlendEnable = 0;
    EXPECT_EQ((std::vector<std::string>{"World 1", "World 2"}), Draws(Frame()));
}

// A world load on the job thread makes models with the shared materials, queues and deletes them,
// while the main thread queues its own and draws frames (run under the thread sanitizer).
TEST_F(LayerTest, JobThreadLoadsAndFreesModelsWhileTheMainThreadQueuesAndDraws)
{
    Material("M/a");
    Layer(128);
    cBody* shown = Body("Shown", "SYSTEM/blended", 1.0f);
    cBody* opaque = Body("Opaque", "M/a", 2.0f);
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread loader([&] {
        while (frames.load() == 0)
            std::this_thread::yield();
        for (int round = 0; round < 200; ++round)
        {
            std::vector<cModel*> world;
            for (const char* name : {"SYSTEM/blended", "M/a", "SYSTEM/default"})
            {
                cModel* model = Quad(name, 7.0f);
                const cMatrix4 identity;
                model->SetTransform(identity.m, true);
                world.push_back(model);
            }
            world[0]->SetPartMaterialByName(0, "M/a");
            for (cModel* model : world)
                delete model;
        }
        done = true;
    });
    int wrong = 0;
    while (!done)
    {
        Queue(shown);
        Queue(opaque);
        if (Draws(Frame()) != std::vector<std::string>{"World 2", "World 1"})
            ++wrong;
        ++frames;
    }
    loader.join();
    EXPECT_EQ(0, wrong) << "every frame draws the main thread's parts, and only those";
}

} // namespace
