// Editor handles: their looks by kind of entity and by state, following the entity (position, label,
// velocity arrow) and one connection line per outgoing connection.
#include "EditorTestWorld.h"

#include "engine/render/RadialPoly.h"
#include "engine/scene/PhysicsEntity.h"
#include "engine/scene/pSphere.h"

#include <cmath>
#include <memory>

namespace
{

// A body of any type string, for the kinds of entity.
class cTypedBody : public cBody
{
public:
    // Setting the inherited type string directly lets a plain body pass for a kind such as FLOWER
    // without constructing that class.
    explicit cTypedBody(const char* typeName) { type = typeName; }
};

class cTypedSphere : public cpSphere
{
public:
    cTypedSphere() { type = "BALL"; }
};

// The helpers read a model's look back from its vertices. They rely on one layout: blocks of equal
// size, one vertex per side, with the centre's block first and then one block per ring.
class EditorObjectTest : public EditorTestWorld
{
protected:
    // Ring i + 1 of a radial model: its radius and colour.
    static float RingRadius(cRadialPoly* model, int ring)
    {
        // Four blocks, the centre and three rings: a six-sided ring has 24 vertices, so sides is 6
        // and ring 2 starts at vertex 18.
        const int sides = model->GetVertexCount() / 4;
        const cColorVertex& v = Vertices(model)[(ring + 1) * sides];
        return std::sqrt(v.x * v.x + v.y * v.y);
    }
    // rings: the model's segment count plus its centre.
    static std::uint32_t RingColor(cRadialPoly* model, int ring, int rings = 4)
    {
        // The default of 4 fits the handle's ring; the direction marker and the connection lines
        // have one block fewer, so their callers pass 3. A wrong count would read a vertex of
        // another ring.
        const int sides = model->GetVertexCount() / rings;
        return Vertices(model)[(ring + 1) * sides].color;
    }
    static float MarkerLength(cRadialPoly* model)
    {
        // Three blocks here, so the vertex at index sides is the first one past the centre. Its
        // distance from the origin includes z, unlike RingRadius.
        const int sides = model->GetVertexCount() / 3;
        const cColorVertex& v = Vertices(model)[sides];
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
};

} // namespace

TEST_F(EditorObjectTest, LooksFollowTheKindOfEntityAndTheState)
{
    // Expected look per kind. Type and groups both count: STATIC keeps scale 1 although it is in
    // Nulls and Helpers, while BODY in Nulls has 0.1.
    const struct
    {
        const char* type;
        const char* groups[2];
        // Alpha is left at zero because the state supplies it.
        std::uint32_t color;
        // Scales radius, ring width and label alike: ANIMATEDOBJECT has radius 4 x 0.5 = 2 and its
        // inner ring at (4 - 1) x 0.5 = 1.5.
        float k;
        int sides;
        float r;
    } kinds[] = {
        {"ANIMATEDOBJECT", {"Helpers", nullptr}, 0x00FF40FFu, 0.5f, 6, 4.0f},
        {"BONE", {nullptr, nullptr}, 0x00C000C0u, 0.1f, 6, 4.0f},
        {"BODY", {"Nulls", nullptr}, 0x00C000C0u, 0.1f, 6, 4.0f},
        {"STATIC", {"Nulls", "Helpers"}, 0x000000FFu, 1.0f, 4, 2.5f},
        {"WAYPOINT", {"Nulls", nullptr}, 0x00FF8000u, 0.5f, 3, 3.0f},
        {"FLOWER", {nullptr, nullptr}, 0x0080FF80u, 1.0f, 6, 4.0f},
    };
    const struct
    {
        int state;
        std::uint32_t inner, outerAlpha, outerFixed; // outerFixed 0: C at outerAlpha
        float glyphWidth, glyphHeight;               // times k
    } states[] = {
        {cEditorObject::StateHovered, 0, 0xFF, 0, 3.0f, 4.5f},
        {cEditorObject::StateIdle, 0, 0x80, 0, 2.0f, 3.0f},
        {cEditorObject::StateSelectedHovered, 0x80FFFF80u, 0, 0xFFFFFF80u, 3.0f, 4.5f},
        {cEditorObject::StateSelected, 0, 0, 0xFFFFFF80u, 2.0f, 3.0f},
    };
    for (const auto& kind : kinds)
    {
        cTypedBody entity(kind.type);
        for (const char* group : kind.groups)
        {
            // A null entry only fills an unused slot.
            if (group != nullptr)
                entity.AddToGroup(group);
        }
        // Made after the groups are set, since the radius is checked straight after construction,
        // and declared after the entity so that it is destroyed first.
        cEditorObject handle(&entity);
        EXPECT_EQ(cEditorObject::StateIdle, handle.GetState());
        EXPECT_FLOAT_EQ(kind.r * kind.k, handle.GetRadius()) << kind.type;
        EXPECT_EQ(nullptr, handle.GetVelocityMarker()) << kind.type;
        // One handle passes through all the states, so each SetState must fully replace the look
        // before it. Hovered comes first, which makes the later idle row a real change back.
        for (const auto& s : states)
        {
            handle.SetState(s.state);
            cRadialPoly* ring = handle.GetRing();
            EXPECT_EQ(kind.sides * 4, ring->GetVertexCount()) << kind.type;
            // For ANIMATEDOBJECT, hovered gives 0xFFFF40FF and idle 0x80FF40FF.
            const std::uint32_t outer = s.outerFixed != 0 ? s.outerFixed : (kind.color | (s.outerAlpha << 24));
            // The hovered inner colour depends on the kind, so the table's 0 is not used for that
            // state.
            const std::uint32_t inner = s.state == cEditorObject::StateHovered ? (kind.color | 0x80000000u) : s.inner;
            EXPECT_EQ(inner, RingColor(ring, 0)) << kind.type << " state " << s.state;
            EXPECT_EQ(outer, RingColor(ring, 1)) << kind.type << " state " << s.state;
            EXPECT_EQ(0u, RingColor(ring, 2));
            EXPECT_NEAR((kind.r - 1.0f) * kind.k, RingRadius(ring, 0), 1e-4f) << kind.type;
            EXPECT_NEAR(kind.r * kind.k, RingRadius(ring, 2), 1e-4f) << kind.type;
            // Hovering enlarges the label's glyphs by half but leaves the radius alone.
            EXPECT_FLOAT_EQ(kind.r * kind.k, handle.GetRadius());
            const cTextStyle& style = handle.GetLabel().GetStyle();
            EXPECT_FLOAT_EQ(s.glyphWidth * kind.k, style.glyphWidth) << kind.type << " state " << s.state;
            EXPECT_FLOAT_EQ(s.glyphHeight * kind.k, style.lineHeight) << kind.type << " state " << s.state;
            EXPECT_EQ(outer, style.colors.top);
            EXPECT_FLOAT_EQ(16.0f * kind.k, handle.GetLabel().GetHeight());
            // The direction marker stays opaque in the kind's colour whatever the state.
            EXPECT_EQ(kind.color | 0xFF000000u, RingColor(handle.GetDirectionMarker(), 0, 3));
        }
    }
}

TEST_F(EditorObjectTest, TheHandleFollowsItsEntityAndRelabelsItselfAfterARename)
{
    LoadSampleWorld();
    cBody* waypoint = Entity("WayPoint1");
    ASSERT_NE(nullptr, waypoint);
    cEditorObject handle(waypoint);
    EXPECT_STREQ("WayPoint1[WAYPOINT]", handle.GetLabel().GetText());
    // The handle's own type is BODY; the WAYPOINT in the label is its target's.
    EXPECT_EQ("BODY", std::string(static_cast<const char*>(handle.GetType())));

    // World positions are brought up to date first, because the handle takes its place from them
    // in Update.
    world->UpdateTransform(cMatrix4(), false);
    handle.Update(0.01f, 0.01f);
    EXPECT_EQ(waypoint->GetWorldPosition().x, handle.GetPosition().x);
    EXPECT_EQ(waypoint->GetWorldPosition().y, handle.GetPosition().y);
    EXPECT_FLOAT_EQ(waypoint->GetWorldPosition().x - 64.0f, handle.GetLabel().GetPosition().x);
    EXPECT_FLOAT_EQ(waypoint->GetWorldPosition().y - handle.GetRadius(), handle.GetLabel().GetPosition().y);

    waypoint->SetStringProperty("Name", "Gate");
    // A rename alone leaves the old text; the label catches up at the next Update.
    EXPECT_STREQ("WayPoint1[WAYPOINT]", handle.GetLabel().GetText());
    handle.Update(0.01f, 0.01f);
    EXPECT_STREQ("Gate[WAYPOINT]", handle.GetLabel().GetText());
}

TEST_F(EditorObjectTest, OneConnectionLinePerOutgoingConnection)
{
    LoadSampleWorld();
    cBody* start = Entity("Start0");
    ASSERT_NE(nullptr, start);
    ASSERT_EQ(2, start->GetOutgoingCount());
    cEditorObject handle(start);
    // Counted before the first Update, which adds the lines, so the later counts show that each
    // line is one more model and that dropped lines are really removed.
    const int models = handle.GetModelCount();
    handle.Update(0.01f, 0.01f);
    EXPECT_EQ(2, handle.GetConnectionLineCount());
    EXPECT_EQ(models + 2, handle.GetModelCount());
    EXPECT_EQ(0xFFFF0000u, RingColor(handle.GetConnectionLine(0), 0, 3));

    cModule::Execute(start, "DisconnectFrom WayPoint1");
    handle.Update(0.01f, 0.01f);
    EXPECT_EQ(1, handle.GetConnectionLineCount());
    EXPECT_EQ(models + 1, handle.GetModelCount());

    start->DisconnectAllOut();
    handle.Update(0.01f, 0.01f);
    EXPECT_EQ(0, handle.GetConnectionLineCount());
    EXPECT_EQ(models, handle.GetModelCount());

    // Incoming connections draw nothing.
    cEditorObject last(Entity("WayPoint1"));
    last.Update(0.01f, 0.01f);
    EXPECT_EQ(0, last.GetConnectionLineCount());
}

TEST_F(EditorObjectTest, OnlyPhysicsEntitiesHaveAVelocityArrowThatGrowsWithTheSpeed)
{
    LoadSampleWorld();
    cTypedSphere ball;
    // The group has to be there before the handle is made, as the arrow is expected right after
    // construction.
    ball.AddToGroup("PhysicsEntities");
    cEditorObject handle(&ball);
    ASSERT_NE(nullptr, handle.GetVelocityMarker());
    // At rest the arrow exists but has no length.
    handle.Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, MarkerLength(handle.GetVelocityMarker()));

    // The speed is 5, so the expected length is 0.1 x 5 x 4 = 2. Update gets zero time, so the
    // length comes from the velocity alone.
    ball.SetVelocity(cVector3(3.0f, 0.0f, 4.0f));
    handle.Update(0.0f, 0.0f);
    // Profile point 0 is 0.1 x |v| long, scaled by the first ring's advance of 4.
    EXPECT_NEAR(2.0f, MarkerLength(handle.GetVelocityMarker()), 1e-4f);

    cEditorObject still(Entity("WayPoint0"));
    EXPECT_EQ(nullptr, still.GetVelocityMarker());
}
