// Properties: registration, refreshing from and applying to the object, locks, values that grow, and
// the messages a module logs for the names it does not know or the numbers it does not handle.
#include "ModuleTestSupport.h"

#include "engine/core/Property.h"

namespace
{

// A module with one property of each kind it handles, one it registers but never handles and one
// that lives in the property alone.
class cLamp : public cModule
{
public:
    // UnhandledId has no case in either switch below, so its property falls through to cModule,
    // which logs that it isn't implemented. Scratch is registered with -1 instead of a number from
    // here, and a negative number never reaches the two overrides.
    enum { BrightnessId = 1, PositionId = 2, LabelId = 3, UnhandledId = 4 };

    cLamp()
    {
        type = "LAMP";
        SetName("Lamp");
        // Each number property starts with a single value. Position gets its other two only when
        // UpdateProperty calls SetVector, so value 2 exists after the first refresh.
        RegisterProperty("Brightness", BrightnessId, 0.5f);
        RegisterProperty("Position", PositionId, 0.0f);
        RegisterStringProperty("Label", LabelId, "off");
        RegisterProperty("Unhandled", UnhandledId, 1.0f);
        RegisterProperty("Scratch", -1, 3.0f);
    }

    // Runs when a property is read and copies the lamp's field into the property; CommitProperty
    // copies the other way after a set. A field must have a case in both, or reads and writes stop
    // agreeing.
    void UpdateProperty(cProperty* property) override
    {
        // Counted before the switch, so calls that end in the base class count as well.
        ++updates;
        switch (property->GetId())
        {
        case BrightnessId: property->SetValue(brightness, 0); break;
        case PositionId: property->SetVector(position.x, position.y, position.z); break;
        case LabelId: property->SetText(label); break;
        default: cModule::UpdateProperty(property);
        }
    }
    void CommitProperty(cProperty* property) override
    {
        ++commits;
        switch (property->GetId())
        {
        case BrightnessId: brightness = property->GetValue(0); break;
        // GetVector writes all three components and gives 0 for a value the property doesn't hold,
        // so a commit never leaves an old y or z behind.
        case PositionId: property->GetVector(position); break;
        case LabelId: label = property->GetText(); break;
        default: cModule::CommitProperty(property);
        }
    }

    float brightness = 0.5f;
    cVector3 position;
    cString label = "off";
    int updates = 0;
    int commits = 0;
};

TEST(PropertyTest, NameReadsAndRenamesTheModule)
{
    // The parent is declared last and therefore destroyed first. Both children start as "Unnamed",
    // so the second is counted up to "Unnamed1" on attaching; setting the Name property takes the
    // same path, and the second "Box" becomes "Box1".
    cModule box, other, parent;
    parent.AttachChild(&box);
    parent.AttachChild(&other);
    EXPECT_STREQ("Unnamed1", other.GetStringProperty("Name"));
    box.SetStringProperty("Name", "Box");
    other.SetStringProperty("Name", "Box");
    EXPECT_STREQ("Box1", other.GetName());
    EXPECT_EQ(&other, parent.FindChild("Box1"));
    EXPECT_STREQ("Box1", other.GetStringProperty("Name"));
    parent.RemoveChild(&box);
    parent.RemoveChild(&other);
}

TEST(PropertyTest, MessagesNameThePropertyAndCarryTheModule)
{
    struct Case
    {
        const char* what;
        void (*operation)(cLamp&);
        const char* message; // "" when nothing may be logged
        int level;
    };
    // Level 2 goes with a name that isn't found, or is found with the wrong kind; level 3 with a
    // refused duplicate or a number without a case. Reading past the last value, or a number from
    // a text, gives 0 and logs nothing.
    const Case cases[] = {
        {"duplicate", [](cLamp& l) { l.RegisterStringProperty("Brightness", 9, "x"); },
            "Cannot register property 'Brightness'. Name already exists.", 3},
        {"get missing", [](cLamp& l) { EXPECT_EQ(0.0f, l.GetProperty("Missing")); },
            "Cannot get property 'Missing'. Property not found.", 2},
        {"set missing", [](cLamp& l) { l.SetProperty("Missing", 1.0f); },
            "Cannot set property 'Missing'. Property not found.", 2},
        {"text of a number", [](cLamp& l) { EXPECT_STREQ("", l.GetStringProperty("Brightness")); },
            "Cannot get string property 'Brightness'. Property not found.", 2},
        {"set text of a number", [](cLamp& l) { l.SetStringProperty("Brightness", "1"); },
            "Cannot set string property 'Brightness'. Property not found.", 2},
        {"lock missing", [](cLamp& l) { l.LockProperty("Missing"); },
            "Cannot lock property 'Missing'. Property not found.", 2},
        {"update unhandled", [](cLamp& l) { l.GetProperty("Unhandled"); },
            "Cannot update property 'Unhandled'. Update not implemented.", 3},
        {"commit unhandled", [](cLamp& l) { l.SetProperty("Unhandled", 2.0f); },
            "Cannot commit property 'Unhandled'. Commit not implemented.", 3},
        {"value past the end", [](cLamp& l) { EXPECT_EQ(0.0f, l.GetProperty("Position", 5)); }, "", 0},
        {"number of a text", [](cLamp& l) { EXPECT_EQ(0.0f, l.GetProperty("Label")); }, "", 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        cLamp lamp;
        // Starts after the lamp is built, so that only the operation's own messages are compared.
        cConsoleCapture log;
        test.operation(lamp);
        const std::vector<cLoggedLine> lines = log.Lines();
        if (test.message[0] == '\0')
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // ASSERT rather than EXPECT, because lines[0] is read next and must exist.
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(test.message, lines[0].text);
        EXPECT_EQ(test.level, lines[0].level);
        EXPECT_EQ("Lamp", lines[0].source);
        EXPECT_EQ("LAMP", lines[0].sourceType);
    }
}

TEST(PropertyTest, ADuplicateKeepsTheFirstRegistration)
{
    cLamp lamp;
    // Differs from the first registration in kind, number, value and key, so each check below
    // would catch a different part being overwritten.
    lamp.RegisterStringProperty("Brightness", 9, "x", 50);
    const cProperty* brightness = lamp.FindProperty("Brightness");
    EXPECT_FALSE(brightness->IsString());
    EXPECT_EQ(cLamp::BrightnessId, brightness->GetId());
    EXPECT_EQ(0.5f, brightness->GetValue(0));
    EXPECT_EQ(0, brightness->intKey);
}

TEST(PropertyTest, ReadsRefreshAndSetsApplyUnlessLocked)
{
    cLamp lamp;
    // Set on the object behind the property's back: the read must return 0.25, not the registered
    // 0.5.
    lamp.brightness = 0.25f;
    EXPECT_EQ(0.25f, lamp.GetProperty("Brightness"));
    lamp.SetProperty("Brightness", 0.75f);
    EXPECT_EQ(0.75f, lamp.brightness);

    lamp.position = cVector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(3.0f, lamp.GetProperty("Position", 2));
    lamp.SetStringProperty("Label", "on");
    EXPECT_STREQ("on", lamp.label);

    lamp.LockProperty("Brightness");
    lamp.SetProperty("Brightness", 0.1f);
    // FindProperty doesn't refresh, so it still shows the stored 0.1. This check has to come
    // before GetProperty, which calls UpdateProperty and overwrites 0.1 with the lamp's 0.75.
    EXPECT_EQ(0.1f, lamp.FindProperty("Brightness")->GetValue(0)); // stored...
    EXPECT_EQ(0.75f, lamp.brightness);                             // ...not applied
    EXPECT_EQ(0.75f, lamp.GetProperty("Brightness"));              // and refreshed on the next read
}

TEST(PropertyTest, ANegativeNumberKeepsTheValueInThePropertyAlone)
{
    cLamp lamp;
    const int updates = lamp.updates;
    const int commits = lamp.commits;
    // Index 1 is one past the single registered value, so the set grows the property and leaves
    // value 0 at 3.0.
    lamp.SetProperty("Scratch", 8.0f, 1);
    EXPECT_EQ(8.0f, lamp.GetProperty("Scratch", 1));
    EXPECT_EQ(3.0f, lamp.GetProperty("Scratch", 0));
    EXPECT_EQ(updates, lamp.updates);
    EXPECT_EQ(commits, lamp.commits);
}

TEST(PropertyTest, GrowingByMoreThanOneZeroesTheSkippedValues)
{
    {
        // Leaves a freed value buffer full of non-zero floats; the memory manager hands the most
        // recently freed blocks out first.
        cProperty used(false);
        for (int i = 0; i < 16; ++i)
            used.SetValue(123.0f, i);
    }
    // Built only after the block above has destroyed its property, so its buffer may be that freed
    // memory. If growing didn't clear the gap, value 1 could read 123.0.
    cProperty grown(false);
    grown.SetValue(3.0f, 0);
    // Grows from one value to three; index 1 is never written by the test and must read 0.
    grown.SetValue(7.0f, 2);
    ASSERT_EQ(3, grown.GetValueCount());
    EXPECT_EQ(3.0f, grown.GetValue(0));
    EXPECT_EQ(0.0f, grown.GetValue(1));
    EXPECT_EQ(7.0f, grown.GetValue(2));

    // Starts at 9 so that a component GetVector left untouched would show up as 9 instead of 0.
    cVector3 vector(9.0f, 9.0f, 9.0f);
    cProperty single(false);
    single.SetValue(4.0f, 0);
    single.GetVector(vector);
    EXPECT_EQ(4.0f, vector.x);
    EXPECT_EQ(0.0f, vector.y);
    EXPECT_EQ(0.0f, vector.z);
}

} // namespace
