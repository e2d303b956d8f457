// Bodies: connections made by script lines and written back as script, the passes of Update and
// UpdateTransform over dying, disabled and inactive subtrees, SetDirection, the child walk, and the
// material properties that must never reach a derived class's own properties.
#include "engine/render/CountingModel.h"
#include "engine/render/ResourceTestSupport.h"

#include "engine/core/Property.h"
#include "engine/scene/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// A body class with a property of its own right after the body's, numbered as a physics entity
// numbers its mass.
class cHeavyBody : public cBody
{
public:
    // This id lies outside the base class's own, so material properties added later must not be
    // given it.
    static constexpr int PropertyMass = 11;
    cHeavyBody() { RegisterProperty("Mass", PropertyMass, 1.0f); }
    // Copies the member into the property, the direction needed before a read. Ids the class does
    // not know go on to cBody; without that the inherited properties would never be refreshed.
    void UpdateProperty(cProperty* property) override
    {
        if (property->GetId() == PropertyMass)
            property->SetValue(mass, 0);
        else
            cBody::UpdateProperty(property);
    }
    // The opposite direction: takes the property's new value into the member after a write.
    void CommitProperty(cProperty* property) override
    {
        if (property->GetId() == PropertyMass)
            mass = property->GetValue(0);
        else
            cBody::CommitProperty(property);
    }
    float mass = 1.0f;
};

class BodyTest : public ResourceTest
{
protected:
    // Makes a named child on the heap. The tests free these by calling DeleteChildren on the root,
    // which itself lives on the stack.
    cBody* Child(cBody* parent, const char* name)
    {
        cBody* body = new cBody();
        body->SetName(name);
        parent->AttachChild(body);
        return body;
    }

    // Lists the names in the order the body keeps them, so a comparison checks the sorting as well
    // as the content.
    std::vector<std::string> Names(bool out, const cBody& body)
    {
        std::vector<std::string> names;
        const int count = out ? body.GetOutgoingCount() : body.GetIncomingCount();
        for (int i = 0; i < count; ++i)
            names.push_back(static_cast<const char*>((out ? body.GetOutgoing(i) : body.GetIncoming(i))->GetName()));
        return names;
    }

    // Tells whether the transform pass reached the model; looking at part 0 is enough for that.
    bool Queued(cModel& model) { return model.GetPart(0).queued; }
};

TEST_F(BodyTest, ScriptConnectionsStayInNameOrderAndAreWrittenBeforeTheProperties)
{
    cBody world;
    cBody* a = Child(&world, "A");
    cBody* b = Child(&world, "B");
    cBody* c = Child(&world, "C");
    Child(&world, "A2");
    for (const char* line : {"ConnectTo B", "ConnectTo C", "ConnectTo A2", "ConnectTo B", "ConnectTo Nobody",
                             "DisconnectFrom Nobody", "DisconnectFrom A"})
        interpreter->ExecuteLine(a, line);

    // The lines connect B, C, A2 in that order, and the list comes out by name. Unknown names, the
    // repeated B and the disconnect from a body that was never connected change nothing.
    EXPECT_EQ((std::vector<std::string>{"A2", "B", "C"}), Names(true, *a));
    EXPECT_EQ((std::vector<std::string>{"A"}), Names(false, *b)) << "a second ConnectTo adds nothing";
    EXPECT_EQ(0, a->GetIncomingCount()) << "connections are one way";
    // Three connections fill indices 0 to 2; an index past the end gives null.
    EXPECT_EQ(nullptr, a->GetOutgoing(3));

    const std::string script = static_cast<const char*>(a->GetScript("\t", false));
    // Position 0 means nothing precedes the connections, and the "sp" lines of the properties
    // follow directly.
    EXPECT_EQ(0u, script.find("\tConnectTo \"A2\"\r\n\tConnectTo \"B\"\r\n\tConnectTo \"C\"\r\n\tsp \"")) << script;

    interpreter->ExecuteLine(a, "DisconnectFrom C");
    EXPECT_EQ((std::vector<std::string>{"A2", "B"}), Names(true, *a));
    // Disconnecting removes the entry at both ends, not just in the list of the body that ran the
    // line.
    EXPECT_EQ(0, c->GetIncomingCount());

    a->SetTransient();
    EXPECT_EQ(std::string(), static_cast<const char*>(a->GetScript("", true))) << "not even its connections";

    cBody orphan;
    interpreter->ExecuteLine(&orphan, "ConnectTo B");
    EXPECT_EQ(0, orphan.GetOutgoingCount()) << "a body without a parent has no siblings";
    // None of the lines that named nobody, nor the orphan's, logged a message at this level.
    EXPECT_TRUE(LinesOf("BODY", 3).empty());
    world.DeleteChildren();
}

TEST_F(BodyTest, DeletedOrRenamedBodyLeavesNoPointerInAnyList)
{
    cBody a, b;
    a.SetName("A");
    b.SetName("B");
    cBody* doomed = new cBody();
    doomed->SetName("M");
    doomed->Connect(&a, true);
    b.ConnectTo(doomed);
    doomed->ConnectTo(&b);
    // The lists are ordered by name, so a rename that left the entries in their old places would
    // break the order later searches and scripts count on.
    doomed->SetName("Z"); // every list that holds it files it again under the new name
    EXPECT_EQ((std::vector<std::string>{"Z"}), Names(true, b));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Names(true, *doomed));

    // Deleting has to remove the body from the lists of both neighbours, which outlive it and
    // would otherwise keep dangling pointers.
    delete doomed;
    EXPECT_EQ(0, a.GetOutgoingCount());
    EXPECT_EQ(0, a.GetIncomingCount());
    EXPECT_EQ(0, b.GetOutgoingCount());
    EXPECT_EQ(0, b.GetIncomingCount());

    // Two connected bodies of the same name under different parents are both held, neither renamed.
    cBody twin1, twin2;
    twin1.SetName("Twin");
    twin2.SetName("Twin");
    // Connections made by pointer tell bodies apart by identity, so an equal name does not count
    // as a duplicate.
    a.ConnectTo(&twin1);
    a.ConnectTo(&twin2);
    EXPECT_EQ((std::vector<std::string>{"Twin", "Twin"}), Names(true, a));
    a.DisconnectAllOut();
    EXPECT_EQ(0, twin1.GetIncomingCount());
    EXPECT_EQ(0, twin2.GetIncomingCount());
}

TEST_F(BodyTest, KillStopsUpdatesAtOnceAndTurnsDeadOnlyWithFrameTime)
{
    cBody parent;
    cBody* child = Child(&parent, "Child");
    auto* model = new cCountingModel();
    child->AddModel(model);

    // Kill takes effect in two stages: the body is dying and disabled at once, but becomes dead
    // only in a later Update.
    parent.Kill();
    EXPECT_TRUE(parent.IsDying());
    EXPECT_FALSE(parent.IsEnabled());
    // The first argument is the step and the second the frame time. A step alone must not finish
    // the dying, while a frame time alone does.
    parent.Update(0.01f, 0.0f);
    EXPECT_FALSE(parent.IsDead()) << "a frame time of 0 does not count";
    parent.Update(0.0f, 0.01f);
    EXPECT_TRUE(parent.IsDead());

    parent.UpdateTransform(cMatrix4(), true);
    EXPECT_EQ(0, model->updates) << "the subtree of a dying body is not updated";
    EXPECT_FALSE(Queued(*model)) << "nor transformed, so nothing is queued for drawing";
    parent.DeleteChildren();
}

TEST_F(BodyTest, DisabledSubtreeIsSkippedAndInactiveBodyStillDrivesItsChildren)
{
    cBody root;
    cBody* mid = Child(&root, "Mid");
    cBody* leaf = Child(mid, "Leaf");
    auto* midModel = new cCountingModel();
    auto* leafModel = new cCountingModel();
    mid->AddModel(midModel);
    leaf->AddModel(leafModel);

    // Leaf stays enabled itself; it is skipped because the walk never gets past Mid.
    mid->SetDisabled(true);
    root.Update(0.01f, 0.02f);
    root.UpdateTransform(cMatrix4(), true);
    EXPECT_EQ(0, leafModel->updates) << "the enabled child of a disabled body";
    EXPECT_FALSE(Queued(*leafModel));

    mid->SetDisabled(false);
    // Inactive is weaker than disabled: Mid's own models stand still, but its transform still
    // counts for Leaf and the walk goes on to the children.
    mid->SetActive(false);
    mid->SetPositionXYZ(1.0f, 2.0f, 3.0f);
    leaf->SetPositionXYZ(10.0f, 0.0f, 0.0f);
    root.SetPositionXYZ(0.0f, 0.0f, 100.0f);
    root.Update(0.01f, 0.02f);
    // Leaf's model must still show one update after this second call.
    root.Update(0.01f, 0.0f); // no frame time: models do not advance
    root.UpdateTransform(cMatrix4(), true);
    EXPECT_EQ(0, midModel->updates);
    EXPECT_FALSE(Queued(*midModel)) << "an inactive body's models are not transformed";
    EXPECT_EQ(1, leafModel->updates);
    EXPECT_FLOAT_EQ(0.02f, leafModel->lastDt) << "models advance by the frame time, not the step";
    EXPECT_TRUE(Queued(*leafModel));
    // Positions add up along the chain root, Mid, Leaf: x = 0 + 1 + 10 = 11, y = 2, z = 100 + 3 +
    // 0 = 103. Leaving out Mid would give x = 10 and z = 100.
    const cVector3 world = leaf->GetWorldPosition();
    EXPECT_FLOAT_EQ(11.0f, world.x);
    EXPECT_FLOAT_EQ(2.0f, world.y);
    EXPECT_FLOAT_EQ(103.0f, world.z);
    // Element 14 is the z translation, so the model got the body's world matrix and not its local
    // one.
    EXPECT_FLOAT_EQ(103.0f, leafModel->GetWorldMatrix()[14]);
    root.DeleteChildren();
}

TEST_F(BodyTest, SetDirectionBuildsTheRotationAndKeepsThePosition)
{
    // The given vector is normalised, and a zero vector falls back to (0, 1, 0). The side is
    // forward x (0, 0, 1), that is (y, -x, 0) normalised: forward (1, 0, 0) gives (0, -1, 0). For
    // a vertical direction that product is zero, hence the fixed side (1, 0, 0).
    const struct
    {
        cVector3 given, forward, side;
    } cases[] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
        {{0, 5, 0}, {0, 1, 0}, {1, 0, 0}},
        {{3, 0, 0}, {1, 0, 0}, {0, -1, 0}},
        // Straight down or up keeps the x axis as its side, so the rotation stays whole.
        {{0, 0, 2}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, -3}, {0, 0, -1}, {1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        cBody body;
        body.SetPositionXYZ(4.0f, 5.0f, 6.0f);
        body.SetDirection(c.given);
        // The first row holds the side and elements 8 to 10 the third axis. Straight down, (1, 0,
        // 0) x (0, 0, -1) makes that axis (0, 1, 0).
        const float* m = body.GetLocalMatrix().m;
        const cVector3 forward = body.GetDirection();
        EXPECT_FLOAT_EQ(c.forward.x, forward.x);
        EXPECT_FLOAT_EQ(c.forward.y, forward.y);
        EXPECT_FLOAT_EQ(c.forward.z, forward.z);
        EXPECT_FLOAT_EQ(c.side.x, m[0]);
        EXPECT_FLOAT_EQ(c.side.y, m[1]);
        EXPECT_FLOAT_EQ(c.side.z, m[2]);
        // row 2 = side x forward
        EXPECT_FLOAT_EQ(c.side.y * c.forward.z - c.side.z * c.forward.y, m[8]);
        EXPECT_FLOAT_EQ(c.side.z * c.forward.x - c.side.x * c.forward.z, m[9]);
        EXPECT_FLOAT_EQ(c.side.x * c.forward.y - c.side.y * c.forward.x, m[10]);
        // A whole rotation can be inverted: nothing of its inverse is NaN.
        cMatrix4 inverse;
        // A side of length zero would make the determinant zero, and the division by it would
        // spread through the inverse.
        MatrixInverse(body.GetLocalMatrix(), inverse);
        for (float value : inverse.m)
            EXPECT_TRUE(std::isfinite(value));
        EXPECT_EQ(0.0f, m[3]);
        EXPECT_EQ(1.0f, m[15]);
        EXPECT_FLOAT_EQ(5.0f, body.GetPosition().y);
        // The property must give the same position as the getter after the rotation was rebuilt.
        EXPECT_FLOAT_EQ(6.0f, body.GetProperty("Position", 2));
    }
    cBody body;
    // Only component 0 is written. Mixing in the default direction (0, 1, 0) would give about 0.71
    // in both components instead of 1 and 0.
    body.SetProperty("Direction", 1.0f, 0); // values (1, 0, 0)
    EXPECT_FLOAT_EQ(1.0f, body.GetProperty("Direction", 0));
    EXPECT_FLOAT_EQ(0.0f, body.GetProperty("Direction", 1));
}

TEST_F(BodyTest, ActiveChildWalkSkipsDisabledAndInactiveChildren)
{
    cBody root;
    Child(&root, "A");
    Child(&root, "B")->SetActive(false);
    Child(&root, "C")->SetDisabled(true);
    Child(&root, "D");
    std::vector<std::string> walked;
    // True starts the walk and false goes on from the last child. No iterator is passed, so the
    // body keeps the place itself, and a second walk over the same body inside the loop would
    // disturb this one.
    for (cBody* child = root.GetNextActiveChild(true); child != nullptr; child = root.GetNextActiveChild(false))
        walked.push_back(static_cast<const char*>(child->GetName()));
    EXPECT_EQ((std::vector<std::string>{"A", "D"}), walked);
    // A disabled body offers no children, although A and D are still active themselves.
    root.SetDisabled(true);
    EXPECT_EQ(nullptr, root.GetNextActiveChild(true));
    root.DeleteChildren();
}

TEST_F(BodyTest, SpawnOfThePlainBodyIsRefusedWithAMessage)
{
    cBody body;
    body.SetName("Proto");
    EXPECT_EQ(nullptr, body.Spawn("Copy"));
    EXPECT_EQ((std::vector<std::string>{"Cannot spawn Body 'Copy'. Spawn function not implemented."}),
              LinesOf("BODY", 3));
}

TEST_F(BodyTest, MaterialPropertiesServeEveryPartAndNeverADerivedProperty)
{
    cHeavyBody body;
    auto* model = new cModel();
    // Ten parts give the names Material0 to Material9, enough for a run of ids to reach well past
    // the first few.
    model->EnsureParts(10);
    body.AddModel(model);
    body.AddMaterialProperties();
    body.AddMaterialProperties(); // a second call adds nothing
    EXPECT_TRUE(body.HasStringProperty("Material0"));
    EXPECT_TRUE(body.HasStringProperty("Material9"));
    EXPECT_FALSE(body.HasProperty("Material10"));

    body.SetStringProperty("Material8", "SYSTEM/blended");
    EXPECT_FLOAT_EQ(1.0f, body.mass) << "part 8 of the model, not the mass";
    // Setting the name must reach the model: its part 8 holds the very material the manager
    // returns for that name.
    EXPECT_EQ(manager->GetMaterial("SYSTEM/blended", false), model->GetPartMaterial(8));
    EXPECT_EQ(std::string("SYSTEM/blended"), static_cast<const char*>(body.GetStringProperty("Material8")));
    // The reverse check: writing the mass must not disturb the material name set before.
    body.SetProperty("Mass", 3.0f);
    EXPECT_FLOAT_EQ(3.0f, body.GetProperty("Mass"));
    EXPECT_EQ(std::string("SYSTEM/blended"), static_cast<const char*>(body.GetStringProperty("Material8")));

    cBody twoModels;
    twoModels.AddModel(new cModel());
    twoModels.AddModel(new cModel());
    // With two models a part number alone would not say which model is meant, so no properties are
    // added, and no message is logged either.
    twoModels.AddMaterialProperties();
    EXPECT_FALSE(twoModels.HasProperty("Material0")) << "only a body with exactly one model";
    EXPECT_TRUE(LinesOf("BODY", 3).empty());
}

} // namespace
