// The game world in a headless game: prototypes made once, spawning from script lines (unique names,
// exact class names), the light list and references following spawns and deletions, Clear leaving the
// world empty and disabled, Destroy releasing the prototypes and the layer, and the world's properties
// as world files set and read them.
#include "engine/core/Property.h"
#include "engine/render/Layer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PhysicsWorld.h"
#include "engine/scene/pPlane.h"
#include "game/entities/Light.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Drives the world of a freshly started headless game and checks what the world, its layer, its
// interface and its physics world report afterwards. The fixture fetches the world and makes the
// prototypes, so a test can spawn by class name from its first line. Changes go in as script lines
// through Run, or as direct calls where the test needs the returned entity. Refused spawns are
// judged by the warnings in the game's log, which keeps growing during a test. ChildNames turns a
// child list into plain strings that one expectation can compare whole.
std::vector<std::string> ChildNames(const cModule& module)
{
    std::vector<std::string> names;
    for (int i = 0; i < module.GetChildren().GetCount(); ++i)
        names.push_back(static_cast<const char*>(module.GetChildren().GetAt(i)->GetName()));
    return names;
}

// Looks for the layer by address alone and never reads through the pointer, so it can also be
// asked about a layer that Destroy has already released.
bool RendererHasLayer(const cLayer* layer)
{
    for (int i = 0; i < g_renderer->GetLayerCount(); ++i)
    {
        if (g_renderer->GetLayer(i) == layer)
            return true;
    }
    return false;
}

// GoogleTest builds a new fixture object for each test, so each has its own headless game and no
// entity, property or log line carries over from one test to the next.
class GameWorldTest : public testing::Test
{
protected:
    // The assertion is fatal: when the game does not start, SetUp returns before world is set and
    // GoogleTest skips the test body, so no test runs with a null world.
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        world->CreatePrototypes();
    }

    // The world is the module the line is executed on, so "sp" lines set the world's own
    // properties and SpawnEntity lines add children to it.
    void Run(const std::string& line) { cModule::Execute(world, line.c_str()); }

    // Counts lines, not occurrences, over everything logged so far. A test expecting exactly 1
    // therefore needs a text that no earlier step of the same test has logged.
    int CountLogged(const std::string& text)
    {
        const std::vector<std::string> lines = headless.Logged();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    cHeadlessGame headless;
    // Borrowed from the headless game above, which must outlive every use of it; the fixture never
    // deletes it.
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(GameWorldTest, PrototypesAreMadeOnceOnePerClassNamedAfterTheirType)
{
    // Listed in the order of the prototype list, since the loop below compares by position. A new
    // entity class needs its type inserted at the right place here, and the literal 15 in the
    // Clear and Destroy tests raised with it.
    const std::vector<std::string> types = {"BUG", "CAMERA", "ESSENCE", "FLOWER", "GAMEGIZMO", "GRID", "LIGHT",
        "MOUSERAYCAST", "NECTAR", "PARTICLEHOLDER", "PLAYER", "PROJECTILE", "START", "STATIC", "WAYPOINT"};
    const cSearchList& prototypes = world->GetPrototypes();
    // Fatal, because the loop runs to the list's count and would index past the end of types if
    // the list were longer.
    ASSERT_EQ(static_cast<int>(types.size()), prototypes.GetCount());
    for (int i = 0; i < prototypes.GetCount(); ++i)
    {
        auto* prototype = static_cast<cModule*>(prototypes.GetAt(i));
        EXPECT_EQ(types[i], static_cast<const char*>(prototype->GetName()));
        EXPECT_EQ(types[i], static_cast<const char*>(prototype->GetType()));
        // Prototypes stand outside the module tree: having no parent, they do not count among the
        // world's children.
        EXPECT_EQ(nullptr, prototype->GetParent());
    }
    // The first prototype and the layer are remembered so that the second CreatePrototypes call
    // can be shown to keep the same objects. The count alone would not tell a rebuilt list from an
    // untouched one.
    cModule* bug = static_cast<cModule*>(prototypes.GetAt(0));
    cLayer* layer = world->GetLayer();
    world->CreatePrototypes();
    EXPECT_EQ(bug, prototypes.GetAt(0));
    EXPECT_EQ(layer, world->GetLayer());
    EXPECT_EQ(static_cast<int>(types.size()), prototypes.GetCount());
    EXPECT_TRUE(RendererHasLayer(layer));
    EXPECT_EQ(cGameWorld::LayerSortKey, layer->intKey);
    EXPECT_TRUE(world->FindProperty("Position")->IsLocked());
    EXPECT_TRUE(world->ArePrototypesCreated());
}

TEST_F(GameWorldTest, SpawnEntityLinesGiveUniqueNamesAndRefuseClassesByExactName)
{
    struct Case
    {
        const char* line;
        bool spawns;
        const char* refusal; // the warning's class, when refused
    };
    // The rows run in order on one world: the second BUG row meets a name already taken, and the
    // quoted row keeps its trailing blank as part of the class. A line without arguments is
    // refused with the word 'class' where the class name would stand.
    const Case cases[] = {
        {"SpawnEntity Bug BUG", true, nullptr},
        {"SpawnEntity Bug BUG", true, nullptr},
        {"SpawnEntity Bug bug", false, "bug"},
        {"SpawnEntity Bug Bug", false, "Bug"},
        {"SpawnEntity Bug \"BUG \"", false, "BUG "},
        {"SpawnEntity", false, "class"},
        {"SpawnEntity Light LIGHT", true, nullptr},
    };
    for (const Case& c : cases)
    {
        const int before = world->GetChildren().GetCount();
        world->ClearEntitiesChanged();
        Run(c.line);
        EXPECT_EQ(before + (c.spawns ? 1 : 0), world->GetChildren().GetCount()) << c.line;
        if (c.refusal != nullptr)
        {
            // The quotes around the class keep 'bug', 'Bug' and 'BUG ' apart in the log. Each
            // refused class may appear in only one row, or the count would reach 2.
            EXPECT_EQ(1, CountLogged(std::string("Warning: Cannot spawn entity. Body class '") + c.refusal +
                                     "' not found."))
                << c.line;
        }
    }
    // Two requests for the name Bug gave Bug and Bug1, and the four refused lines left nothing
    // behind.
    EXPECT_EQ((std::vector<std::string>{"Bug", "Bug1", "Light"}), ChildNames(*world));
    cBody* bug = world->FindChild("Bug1");
    ASSERT_NE(nullptr, bug);
    EXPECT_EQ(world, bug->GetParent());
    EXPECT_STREQ("BUG", bug->GetType());

    // Bug1 keeps its name once Bug is gone, and despawning a name that nobody has leaves the
    // children as they were.
    Run("DespawnEntity Bug");
    Run("DespawnEntity Nobody");
    EXPECT_EQ((std::vector<std::string>{"Bug1", "Light"}), ChildNames(*world));
}

TEST_F(GameWorldTest, EverySpawnAndDeletionMarksTheWorldChanged)
{
    struct Case
    {
        const char* line;
        bool changes;
    };
    // A refused class is turned away before any spawning starts.
    for (const Case& c : {Case{"SpawnEntity a WAYPOINT", true}, Case{"DespawnEntity a", true},
                          Case{"DespawnEntity a", true}, Case{"SpawnEntity b nothing", false}})
    {
        // Cleared before every row; otherwise the mark set by the earlier rows would still be
        // there when the refused class expects none. The third row despawns an entity that is
        // already gone and still marks the world.
        world->ClearEntitiesChanged();
        Run(c.line);
        EXPECT_EQ(c.changes, world->HaveEntitiesChanged()) << c.line;
    }
    world->ClearEntitiesChanged();
    // Even a deletion with nothing to delete sets the mark, so a set mark does not prove that the
    // child list differs.
    world->DeleteEntity(nullptr);
    EXPECT_TRUE(world->HaveEntitiesChanged());
}

TEST_F(GameWorldTest, SpawningMakesAFreshInstanceInitialisedAndFiledOnce)
{
    // Nothing of the prototype's state reaches the new entity.
    auto* prototype = static_cast<cBody*>(world->GetPrototypes().Find("WAYPOINT"));
    // Moves the prototype away from the origin first, so that a spawn copying its state would show
    // x = 5 instead of 0 below.
    prototype->SetPositionXYZ(5.0f, 6.0f, 7.0f);
    cBody* waypoint = world->SpawnEntity("w", "WAYPOINT");
    ASSERT_NE(nullptr, waypoint);
    EXPECT_NE(prototype, waypoint);
    EXPECT_EQ(0.0f, waypoint->GetPosition().x);

    // Spawned holders join their group; the grid joins the helpers in its Initialize.
    cBody* holder = world->SpawnEntity("ps_spark", "PARTICLEHOLDER");
    EXPECT_TRUE(holder->IsInGroup("ParticleHolders"));
    EXPECT_TRUE(world->SpawnEntity("Grid", "GRID")->IsInGroup("Helpers"));

    // A holder handed a system owns it; the world finds it by the holder's name.
    auto* system = new cParticleSystem();
    world->AddParticleHolder("ps_windobject0", system);
    EXPECT_EQ(system, world->GetParticleSystem("ps_windobject0"));
    // Null covers two cases: "w" exists but is a waypoint and not a particle holder, while
    // "missing" names no entity at all.
    EXPECT_EQ(nullptr, world->GetParticleSystem("w"));
    EXPECT_EQ(nullptr, world->GetParticleSystem("missing"));
}

TEST_F(GameWorldTest, TheLightListAndTheReferencesFollowSpawnsAndDeletions)
{
    auto* sun = static_cast<ceLight*>(world->SpawnEntity("Sun", "LIGHT"));
    auto* lamp = static_cast<ceLight*>(world->SpawnEntity("Lamp", "LIGHT"));
    ASSERT_EQ(2, world->GetLights().GetCount());
    // The list holds the lights' records, not the entities, and here stands in spawn order: Sun
    // comes before Lamp, which name order would turn round.
    EXPECT_EQ(sun->GetLightRecord(), world->GetLights()[0]);
    EXPECT_EQ(lamp->GetLightRecord(), world->GetLights()[1]);

    // Selecting the light before deleting it makes one deletion answer for both: its record has to
    // leave the list and the selection has to become null. Lamp's record then moves up to index 0.
    world->SetSelectedEntity(sun);
    world->DeleteEntity(sun);
    ASSERT_EQ(1, world->GetLights().GetCount());
    EXPECT_EQ(lamp->GetLightRecord(), world->GetLights()[0]);
    EXPECT_EQ(nullptr, world->GetSelectedEntity());
}

TEST_F(GameWorldTest, ClearLeavesTheWorldEmptyAndDisabled)
{
    for (const char* line : {"SpawnEntity Sun LIGHT", "SpawnEntity Bug BUG", "SpawnEntity S0 START",
                             "SpawnEntity ps_spark PARTICLEHOLDER", "SpawnEntity Camera CAMERA"})
        Run(line);
    // Puts the layer, interface, pause flag and selection into the state of a running game, so
    // that the checks after Clear cannot pass merely because nothing had been changed from the
    // start.
    world->GetLayer()->SetEnabled(true);
    world->GetLayer()->AddBody(world);
    world->GetInterface()->SetDisabled(false);
    world->GetInterface()->SetState(cGameInterface::hs_playing);
    world->SetPaused(true);
    world->SetSelectedEntity(world->FindChild("Bug"));

    world->Clear();
    EXPECT_EQ(0, world->GetChildren().GetCount());
    EXPECT_EQ(0, world->GetLights().GetCount());
    EXPECT_EQ(0, world->GetLayer()->GetBodyCount());
    EXPECT_FALSE(world->GetLayer()->IsEnabled());
    EXPECT_TRUE(world->GetInterface()->IsDisabled());
    EXPECT_EQ(cGameInterface::hs_hidden, world->GetInterface()->GetState());
    EXPECT_FALSE(world->IsPaused());
    EXPECT_FALSE(world->IsReady());
    EXPECT_EQ(nullptr, world->GetSelectedEntity());
    EXPECT_EQ(nullptr, world->GetCamera());
    // The text must match the game's message letter for letter, odd grammar included: as the check
    // expects no such line, a reworded message would let it pass unnoticed.
    EXPECT_EQ(0, CountLogged("Some world object were not cleared"));
    // The prototypes stay for the next load.
    EXPECT_EQ(15, world->GetPrototypes().GetCount());
    // Spawning works straight after Clear with no new CreatePrototypes call, unlike after Destroy,
    // which empties the prototype list.
    EXPECT_NE(nullptr, world->SpawnEntity("Bug", "BUG"));
}

TEST_F(GameWorldTest, DestroyReleasesThePrototypesAndTheLayer)
{
    Run("SpawnEntity Bug BUG");
    // Taken before Destroy because GetLayer answers null afterwards; from then on it serves only
    // as an address to look for among the renderer's layers.
    cLayer* layer = world->GetLayer();
    world->Destroy();
    EXPECT_FALSE(world->ArePrototypesCreated());
    EXPECT_EQ(0, world->GetPrototypes().GetCount());
    EXPECT_EQ(0, world->GetChildren().GetCount());
    EXPECT_EQ(nullptr, world->GetLayer());
    EXPECT_FALSE(RendererHasLayer(layer));
    // A later first load builds everything again.
    world->CreatePrototypes();
    EXPECT_EQ(15, world->GetPrototypes().GetCount());
    EXPECT_NE(nullptr, world->GetLayer());
}

TEST_F(GameWorldTest, FindStartTakesTheFirstMatchInNameOrder)
{
    // StartB is spawned before StartA and both get side 1 and index 2, so finding StartA shows
    // that the name decides and not the order of spawning.
    auto* late = static_cast<ceStart*>(world->SpawnEntity("StartB", "START"));
    auto* early = static_cast<ceStart*>(world->SpawnEntity("StartA", "START"));
    auto* other = static_cast<ceStart*>(world->SpawnEntity("StartC", "START"));
    late->SetSideId(1);
    late->SetIndex(2);
    early->SetSideId(1);
    early->SetIndex(2);
    other->SetSideId(0);
    other->SetIndex(2);
    EXPECT_EQ(early, world->FindStart(1, 2));
    EXPECT_EQ(other, world->FindStart(0, 2));
    // Side and index must both match: side 1 has starts, but none with index 0, so the answer is
    // null.
    EXPECT_EQ(nullptr, world->FindStart(1, 0));
    // No bug or player has been spawned in this test, so the count is zero and the player null.
    EXPECT_EQ(0, world->GetBugCount(2));
    EXPECT_EQ(nullptr, world->GetPlayer(2));
}

TEST_F(GameWorldTest, PropertiesReadBackAsWorldFilesWriteThem)
{
    // Reads come from the fields, whatever the registration said.
    EXPECT_EQ(280.0f, world->GetProperty("Width"));
    EXPECT_EQ(300.0f, world->GetProperty("MaxCamDistance"));
    // The second argument picks a component counted from 0, so 1 is the middle value of Offset.
    EXPECT_EQ(-50.0f, world->GetProperty("Offset", 1));

    struct Case
    {
        const char* line;
        const char* property;
        const char* readBack;
    };
    // Colours are read as hexadecimal without a prefix and come back in lower case without leading
    // zeros, so 0000ff returns as ff. DustType has no text to compare; its number is checked after
    // the loop.
    const Case texts[] = {
        {"sp FogColor ff808080", "FogColor", "ff808080"},
        {"sp FogColor 0000ff", "FogColor", "ff"},
        {"sp DustParticle 7F102030", "DustParticle", "7f102030"},
        {"sp DustType 3", "DustType", nullptr},
        {"sp AmbientSfx sfx/ambient_night_02", "AmbientSfx", "sfx/ambient_night_02"},
    };
    for (const Case& c : texts)
    {
        Run(c.line);
        if (c.readBack != nullptr)
        {
            EXPECT_STREQ(c.readBack, world->GetStringProperty(c.property)) << c.line;
        }
    }
    // Relies on the DustParticle and DustType rows above: the colour set as text is held as a
    // 32-bit number, and no later row changes either value.
    EXPECT_EQ(0x7F102030u, world->GetDustColor());
    EXPECT_EQ(3.0f, world->GetProperty("DustType"));
    struct FogType
    {
        const char* line;
        float read;
    };
    // Truncated toward zero; a value no whole number holds means no fog.
    for (const FogType& c : {FogType{"sp FogType fog_linear", 1.0f}, FogType{"sp FogType 2.9", 2.0f},
                             FogType{"sp FogType -1.5", -1.0f}, FogType{"sp FogType 1e30", 0.0f},
                             FogType{"sp FogType nan", 0.0f}, FogType{"sp FogType -inf", 0.0f}})
    {
        // The order of rows matters for 1e30: the row before it leaves -1, so reading 0 shows that
        // the value was replaced and not just ignored.
        Run(c.line);
        EXPECT_EQ(c.read, world->GetProperty("FogType")) << c.line;
    }
    // Gives two of the three components: component 1 becomes 2, and component 2, which the line
    // leaves out, reads 0.
    Run("sp Offset 1 2");
    EXPECT_EQ(2.0f, world->GetProperty("Offset", 1));
    EXPECT_EQ(0.0f, world->GetProperty("Offset", 2));

    // Resets more than the fog's own colour and type: the dust colour set above, 0x7F102030, goes
    // back to 0 as well.
    world->ResetFog();
    EXPECT_STREQ("ff000000", world->GetStringProperty("FogColor"));
    EXPECT_EQ(0.0f, world->GetProperty("FogType"));
    EXPECT_EQ(0u, world->GetDustColor());
    EXPECT_EQ(1000.0f, world->GetProperty("FogEnd"));
}

TEST_F(GameWorldTest, WindParticleSwitchesTheWindHolderOnAndOff)
{
    // Set while no wind holder exists yet, so this line has nothing to switch; the holder is added
    // next under the name ps_windobject0, through which the later lines reach it.
    Run("sp WindParticle Particles/pe_dandelion");
    auto* wind = new cParticleSystem();
    world->AddParticleHolder("ps_windobject0", wind);
    Run("sp WindParticle 0");
    EXPECT_FALSE(wind->IsVisible());
    // Switching it on again before the last line matters: without it the system would still be
    // hidden from the 0 above, and the final check would prove nothing.
    Run("sp WindParticle Particles/pe_dandelion");
    EXPECT_TRUE(wind->IsVisible());
    Run("sp WindParticle \"\"");
    EXPECT_FALSE(wind->IsVisible());
}

TEST_F(GameWorldTest, PhysicsEntitiesAreFiledInThePhysicsWorldAndTakenOutAgain)
{
    cPhysicsWorld* physics = world->GetPhysicsWorld();
    ASSERT_NE(nullptr, physics);
    // The editor's grid is a plane: global, so in the list but never in the hash.
    auto* grid = static_cast<cpPlane*>(world->SpawnEntity("Grid", "GRID"));
    ASSERT_NE(nullptr, grid);
    EXPECT_TRUE(grid->IsInGroup("PhysicsEntities"));
    EXPECT_TRUE(grid->IsGlobal());
    // Fatal, since the next line reads entity 0 and needs the list to hold one.
    ASSERT_EQ(1, physics->GetEntityCount());
    EXPECT_EQ(grid, physics->GetEntity(0));
    EXPECT_EQ(0, grid->GetCells().GetCount());
    // Entities that are no physics entities stay out of it.
    world->SpawnEntity("w", "WAYPOINT");
    EXPECT_EQ(1, physics->GetEntityCount());

    // The grid is taken out in two ways, by name here and through Clear after a second spawn,
    // because both have to remove it from the physics world as well as from the children.
    world->DespawnEntity("Grid");
    EXPECT_EQ(0, physics->GetEntityCount());
    world->SpawnEntity("Grid", "GRID");
    world->Clear();
    EXPECT_EQ(0, physics->GetEntityCount());
}
