// The bug entity in a headless game: its kind loaded in the background (inert until the job has run
// and the frame has taken it over), the side-1 tint and "_red" materials, its properties and
// commands, the sprites' pictures in the sample data, and deletion that never runs under a queued
// kind job.
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "engine/core/Property.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/Material.h"
#include "engine/render/Skin.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/bugs/Bug.h"
#include "game/entities/WayPoint.h"
#include "game/players/BugInfo.h"
#include "game/players/Start.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "support/BlockingWorker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// The numbers differ from a bug's defaults, such as speed 20 against 10 and health 30 against 100,
// so a test can tell whether the script has run. AttackHitFrame gives only two of its four values
// on purpose of the checks on the rest.
const char* const KindScript = "sp \"ScaleFactor\" 1.5\r\n"
                               "sp \"Model\" \"Bugs/ant\"\r\n"
                               "sp \"AnimWalk\" \"Bugs/ant_walk\"\r\n"
                               "sp \"Material0\" \"SYSTEM/lightedbright\"\r\n"
                               "sp \"CanGather\" 1\r\n"
                               "sp \"Speed\" 20\r\n"
                               "sp \"Radius\" 4\r\n"
                               "sp \"InitialHealth\" 30\r\n"
                               "sp \"Reload\" 2\r\n"
                               "sp \"AttackHitFrame\" 0.25 0.75\r\n"
                               "sp \"WinText\" \"TXT_WIN\"\r\n";

// Fixture with a world that has no level, where bugs are spawned bare and get their kind by a
// separate SetBugClass call. That lets a test look at a bug before, during and after the loading
// of its kind.
class BugTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        // Both kinds get the same script, so any difference between testant and testtick can come
        // only from the name.
        for (const char* kind : {"testant", "testtick"})
            headless.WriteFile(std::string("Scripts/Bugs/") + kind + ".zsc", KindScript);
        // An empty script gives a kind that loads without changing any default.
        headless.WriteFile("Scripts/Bugs/nothing.zsc", "");
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        world->CreatePrototypes();
        jobs = headless.Game().GetJobHandler();
    }

    // Makes a bug without a kind. The side is set here, before the caller names a kind, because
    // the tint and the materials chosen on loading depend on it.
    ceBug* Spawn(const char* name, int side)
    {
        auto* bug = static_cast<ceBug*>(world->SpawnEntity(name, "BUG"));
        bug->SetPlayerID(side);
        return bug;
    }

    // The material bound to the first part of the model's mesh, or "".
    static std::string MeshMaterial(const ceBug* bug)
    {
        const cAnimatedObject* model = bug->GetModelObject();
        for (int i = 0; i < model->GetBoneCount(); ++i)
        {
            // Bones without a skin are passed over, and the first one that has a skin decides the
            // answer, even if its part has no material.
            if (cSkin* skin = cAnimatedObject::GetSkin(model->GetBone(i)))
            {
                const cMaterial* material = skin->GetPartMaterial(0);
                return material != nullptr ? static_cast<const char*>(material->GetName()) : "";
            }
        }
        return "";
    }

    // The colour of the first vertex of the model's mesh (the model is white, so it shows the tint).
    static std::uint32_t MeshColour(const ceBug* bug)
    {
        // Searches the bones as MeshMaterial does and reads the colour straight from the skin's
        // vertex data.
        const cAnimatedObject* model = bug->GetModelObject();
        for (int i = 0; i < model->GetBoneCount(); ++i)
        {
            if (cSkin* skin = cAnimatedObject::GetSkin(model->GetBone(i)))
                return reinterpret_cast<const cSkinRenderVertex*>(skin->GetVertexData())->color;
        }
        // A model without a mesh gives 0, which cannot be mistaken for one of the expected
        // colours, as those all have a full top byte.
        return 0;
    }

    cHeadlessGame headless;
    // The world and the job handler belong to the headless game; these pointers are borrowed and
    // are set only once Start has succeeded.
    cGameWorld* world = nullptr;
    cJobHandler* jobs = nullptr;
};

} // namespace

// Follows a kind job through its three stages: queued, run but not yet taken over, and taken over
// by the bug's first Update. A search by an enemy shows at each stage whether the bug takes part
// in the game.
TEST_F(BugTest, AKindLoadedInTheBackgroundIsInertUntilTheFrameTakesItOver)
{
    ceBug* enemy = Spawn("Enemy", 0);
    // Loaded at once, without a job, so that the searching bug is ready while the other one still
    // waits.
    enemy->SetBugClass("nothing", false);
    ASSERT_TRUE(enemy->IsClassReady());

    // The blocker holds the job thread until it is released, which keeps the kind job queued
    // behind it for as long as the checks need.
    cBlockingWorker blocker;
    jobs->AddJob(&blocker, 0, "block");
    ceBug* bug = Spawn("Bug", 1);
    // Only 1 away from the enemy and well within the search distance of 100, so a search that
    // finds nothing does so because the bug is inert.
    bug->SetPosition({1.0f, 0.0f, 0.0f});
    bug->SetBugClass("testant", true);

    EXPECT_FALSE(bug->IsClassReady());
    EXPECT_TRUE(bug->HasPendingJobs());
    EXPECT_TRUE(bug->IsDisabled());
    EXPECT_EQ(nullptr, bug->GetWorld()) << "out of the physics world while the job is queued";
    // An update while the job is queued must do nothing at all, as the timer left at 0 shows.
    bug->Update(0.01f, 0.02f);
    EXPECT_EQ(0.0f, bug->GetInternalTimer());
    EXPECT_EQ(nullptr, enemy->FindTarget(100.0f, 0.0f, 0.0f, 0.0f)) << "no search sees an inert bug";

    blocker.released = true;
    // The job has now filled in the kind's values, which can be read at once, although no Update
    // has yet put the bug back into the game.
    ASSERT_TRUE(headless.FinishJobs());
    EXPECT_TRUE(bug->IsClassReady());
    EXPECT_FALSE(bug->HasPendingJobs());
    EXPECT_STREQ("testant", bug->GetBugClass());
    EXPECT_EQ(20.0f, bug->GetSpeed());
    EXPECT_EQ(30.0f, bug->GetHealth());
    EXPECT_EQ(4.0f, bug->GetRadius());
    EXPECT_EQ(1.5f, bug->GetScaleFactor());
    EXPECT_TRUE(bug->CanGather());
    EXPECT_TRUE(bug->IsFollowingPath());
    // The reload timer starts at the script's Reload value, here 2.
    EXPECT_EQ(2.0f, bug->GetProperty("Save_ReloadTimer"));
    EXPECT_EQ(0.75f, bug->GetAttackHitFrames()[1]);
    EXPECT_EQ(0.0f, bug->GetAttackHitFrames()[2]) << "values not given are 0";
    EXPECT_EQ("TXT_WIN", std::string(bug->GetStringProperty("WinText")));
    EXPECT_EQ(nullptr, enemy->FindTarget(100.0f, 0.0f, 0.0f, 0.0f)) << "nor before the frame has taken it over";

    // The same update that takes the kind over also counts as a normal frame: the internal timer
    // moves on by the first argument, 0.01.
    bug->Update(0.01f, 0.02f);
    EXPECT_NE(nullptr, enemy->FindTarget(100.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(bug->IsDisabled());
    EXPECT_EQ(world->GetPhysicsWorld(), bug->GetWorld()) << "filed in the physics world again";
    EXPECT_EQ(0.01f, bug->GetInternalTimer());
}

// A group can hold modules of many types, so FromModule has to return null for anything that is
// not a bug, or its callers would use a waypoint or a start as one.
TEST_F(BugTest, OnlyABugIsABugAmongTheMembersOfAGroup)
{
    ceBug* bug = Spawn("Ant", 0);
    cBody* point = world->SpawnEntity("Point", "WAYPOINT");
    cBody* start = world->SpawnEntity("Home", "START");
    ASSERT_NE(nullptr, point);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(bug, ceBug::FromModule(bug));
    EXPECT_EQ(nullptr, ceBug::FromModule(point));
    EXPECT_EQ(nullptr, ceBug::FromModule(start));
    EXPECT_EQ(nullptr, ceBug::FromModule(world));
    // Compared by the beginning of its type alone, a ceBugInfo would pass for a bug, so the whole
    // type has to match.
    ceBugInfo info;
    EXPECT_EQ(nullptr, ceBug::FromModule(&info)) << "a type that begins as a bug's does";
}

// Checks the tint for both sides and for a tick kind. The red tint keeps the red of the white
// model at FF and lowers green to 70 and blue to 60.
TEST_F(BugTest, SideOneIsTintedRedExceptForTickClasses)
{
    struct Case
    {
        const char* kind;
        int side;
        const char* material;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"testant", 0, "SYSTEM/lightedbright", 0xFFFFFFFFu},
        {"testant", 1, "SYSTEM/lightedbright_red", 0xFFFF7060u},
        {"testtick", 1, "SYSTEM/lightedbright", 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        ceBug* bug = Spawn("Bug", c.side);
        bug->SetBugClass(c.kind, true);
        // No Update follows before the checks, so the material and the vertex colours must already
        // be settled when the kind job has finished.
        ASSERT_TRUE(headless.FinishJobs());
        EXPECT_EQ(c.material, MeshMaterial(bug)) << c.kind << " side " << c.side;
        EXPECT_EQ(c.colour, MeshColour(bug)) << c.kind << " side " << c.side;
        // Deleted so that the name Bug is free again for the next row.
        world->DeleteEntity(bug);
    }
}

// The bug gets no kind here, because its sprites exist from the moment it is spawned.
TEST_F(BugTest, EverySpriteOfABugFindsItsPictureInTheSampleData)
{
    // A sprite without its picture is drawn as a plain square over its whole quad.
    ceBug* bug = Spawn("Bug", 0);
    const struct
    {
        const char* name;
        cSprite* sprite;
    } sprites[] = {{"shadow", bug->GetShadow()},
                   {"marker circle", bug->GetMarkerCircle()},
                   {"marker glow", bug->GetMarkerGlow()},
                   {"flash star", bug->GetFlashStar()},
                   {"warning", bug->GetWarningSprite()}};
    for (const auto& c : sprites)
    {
        ASSERT_NE(nullptr, c.sprite) << c.name;
        const cTexture* texture = c.sprite->GetPartTexture(0, 0);
        ASSERT_NE(nullptr, texture) << c.name;
        // Having a texture object is not enough: one that is only a single pixel wide would still
        // be drawn as a plain square.
        EXPECT_GT(texture->GetWidth(), 1) << c.name;
    }
}

// Goes through the defaults, then the property lines and commands that scripts and saved games
// use, sent as text in the way the interpreter would run them.
TEST_F(BugTest, PropertiesAndCommandsAsScriptsSetThem)
{
    ceBug* bug = Spawn("Bug", 0);
    bug->SetBugClass("missing", false);
    EXPECT_TRUE(bug->IsClassReady()) << "a missing kind script leaves the defaults, ready";
    EXPECT_EQ(10.0f, bug->GetSpeed());
    EXPECT_EQ(100.0f, bug->GetHealth());
    EXPECT_EQ(1.0f, bug->GetProperty("HiveDamage"));
    EXPECT_EQ(1.0f, bug->GetRadius());
    EXPECT_EQ(1.0f, bug->GetScaleFactor());
    // Hit frames start at -1. Once a script gives some of them, those it leaves out become 0
    // instead, as the next check shows.
    EXPECT_EQ(-1.0f, bug->GetAttackHitFrames()[3]);
    EXPECT_EQ(bs_new, bug->GetState());

    auto run = [bug](const char* line) { cModule::Execute(bug, line); };
    // One value is given but all four are written, so the second goes from -1 to 0.
    run("sp AttackHitFrame 0.3");
    EXPECT_EQ(0.0f, bug->GetAttackHitFrames()[1]);
    EXPECT_NEAR(0.3f, bug->GetProperty("AttackHitFrame", 0), 1e-6f);
    EXPECT_EQ(4, bug->FindProperty("AttackHitFrame")->GetValueCount()) << "read back as four values";
    // Whole-number properties cut the fraction off and do not round: 1.9 becomes side 1, and below
    // 4.7 becomes state 4, bs_walk.
    run("sp Save_PlayerID 1.9");
    EXPECT_EQ(1, bug->GetPlayerID());
    EXPECT_EQ(1.0f, bug->GetProperty("Save_PlayerID"));
    run("sp Save_BugState 4.7");
    EXPECT_EQ(bs_walk, bug->GetState());
    run("sp CanFly 1");
    EXPECT_FALSE(bug->GetShadow()->IsVisible()) << "a flyer casts no shadow";

    const std::string before = MeshMaterial(bug);
    // The name 0 stands for no change, so the mesh keeps the material it had.
    run("sp Material0 \"0\"");
    EXPECT_EQ(before, MeshMaterial(bug));

    // A saved bug's class line names the kind and makes it ready, without running its script.
    ceBug* restored = Spawn("Restored", 0);
    // The speed stays at the default 10 and not the script's 20, which proves that the kind's
    // script was not run.
    cModule::Execute(restored, "SetBugClass testant");
    EXPECT_TRUE(restored->IsClassReady());
    EXPECT_STREQ("testant", restored->GetBugClass());
    EXPECT_EQ(10.0f, restored->GetSpeed());

    world->SpawnEntity("Point", "WAYPOINT");
    // The waypoints are given by name, first the current and then the next one; null as a name
    // leaves that one empty.
    cModule::Execute(restored, "Save_SetWaypoints Point null");
    EXPECT_EQ(world->FindChild("Point"), static_cast<cBody*>(restored->GetCurrentWaypoint()));
    EXPECT_EQ(nullptr, restored->GetNextWaypoint());
    cModule::Execute(restored, "Save_RideOn Bug");
    EXPECT_EQ(bug, restored->GetHost());
    // A name that is not found clears the host and does not keep the old one.
    cModule::Execute(restored, "Save_RideOn Nobody");
    EXPECT_EQ(nullptr, restored->GetHost());
}

// The job will write into the bug, so the bug must stay in memory until the job is done. Deletion
// disables it at once and leaves the removal to a later call.
TEST_F(BugTest, ABugIsNeverDeletedUnderItsQueuedKindJob)
{
    cBlockingWorker blocker;
    jobs->AddJob(&blocker, 0, "block");
    ceBug* bug = Spawn("Bug", 0);
    bug->SetBugClass("testant", true);

    world->DeleteEntity(bug);
    EXPECT_EQ(bug, world->FindChild("Bug")) << "postponed while the job is queued";
    EXPECT_TRUE(bug->IsDisabled());
    // Trying again does not force the removal: while the job is still queued, the bug stays
    // postponed.
    world->DeletePostponedEntities();
    EXPECT_EQ(bug, world->FindChild("Bug"));

    blocker.released = true;
    ASSERT_TRUE(headless.FinishJobs());
    // With the job finished, the same call now removes the bug. From here on it is looked up by
    // name only, since the pointer is dead.
    world->DeletePostponedEntities();
    EXPECT_EQ(nullptr, world->FindChild("Bug"));
}

// Here postponing cannot work: the kind job waits behind the very job that empties the world, so
// waiting for it would hang. Clear has to take it out of the queue instead.
TEST_F(BugTest, EmptyingTheWorldOnTheJobThreadTakesTheQueuedKindJobsOut)
{
    // The world is emptied by a job (as a load does) while a bug's kind job waits behind it.
    cBlockingWorker loader;
    // Runs on the job thread once the blocker is released, while the kind job is still behind it.
    loader.then = [this] { world->Clear(); };
    jobs->AddJob(&loader, 0, "load");
    ceBug* bug = Spawn("Bug", 0);
    bug->SetBugClass("testant", true);
    ASSERT_TRUE(bug->HasPendingJobs());

    loader.released = true;
    ASSERT_TRUE(headless.FinishJobs());
    // Both must be empty: a bug left behind would have been spared by the clearing, and a job left
    // behind would point to a bug that is gone.
    EXPECT_EQ(0, world->GetChildren().GetCount());
    EXPECT_EQ(0, jobs->GetJobCount());
}

// Loads the same level twice, as only a load begun from the game screen gives a fade-out in which
// a bug can still be sent.
TEST_F(BugTest, ABugSentDuringTheFadeOutOfALevelLoadDoesNotHoldTheLoadUp)
{
    headless.WriteFile("Scripts/Levels/meadow.zsc", "sp \"Type\" \"battle\"\r\nsp \"World\" \"meadow\"\r\n");
    headless.WriteFile("Worlds/meadow.zsc", "");
    cModule::Execute(&headless.Game(), "LoadLevel meadow");
    ASSERT_TRUE(headless.ReachGameScreen());

    cModule::Execute(&headless.Game(), "LoadLevel meadow");
    // Two short frames start the fade without finishing it, and the assertion after them makes
    // sure that the load itself has not begun.
    headless.RunFrames(2, 0.02f);
    ASSERT_NE(cGame::fs_loading, headless.Game().GetFadeState()) << "still fading out";
    ceBug* bug = Spawn("Bug", 0);
    // This puts a kind job in the queue just before the load, which must empty the world without
    // waiting for the bug.
    bug->SetBugClass("testant", true);
    ASSERT_TRUE(bug->HasPendingJobs());

    ASSERT_TRUE(headless.FinishJobs());
    EXPECT_EQ(nullptr, world->FindChild("Bug")) << "emptied with the world";
    EXPECT_TRUE(world->IsReady());
}

// Run under ThreadSanitizer: the tick's kind loads on the job thread while the hero's frames go on.
TEST_F(BugTest, TheHerosTickIsSpawnedByTheFrameNotByTheKindJobThread)
{
    headless.WriteFile("Scripts/Bugs/wasphero_tick.zsc", "sp \"CanFly\" 1\r\n");
    headless.WriteFile("Scripts/Bugs/tick.zsc", "");
    // The only start in this world. The tick must take it as its current waypoint when it is
    // spawned.
    auto* start = static_cast<ceStart*>(world->SpawnEntity("S0_1", "START"));
    start->SetSideId(0);
    start->SetIndex(1);
    ceBug* hero = Spawn("Hero", 0);
    hero->SetBugClass("wasphero_tick", true);
    ASSERT_TRUE(headless.FinishJobs());
    // The hero's kind is ready but its tick does not exist yet: adding an entity to the world is
    // left to the frame, which may be going through the world's children at that moment.
    ASSERT_TRUE(hero->IsClassReady());
    EXPECT_EQ(nullptr, world->FindChild("tick")) << "the job thread added nothing to the world";

    // The first update takes the kind over and spawns the tick, already riding and out of
    // collisions, before the tick's own kind has loaded.
    hero->Update(0.01f, 0.02f);
    auto* tick = static_cast<ceBug*>(world->FindChild("tick"));
    ASSERT_NE(nullptr, tick);
    EXPECT_EQ(bs_riding, tick->GetState());
    EXPECT_EQ(hero, tick->GetHost());
    EXPECT_FALSE(tick->IsCollidable());
    EXPECT_EQ(static_cast<cBody*>(start), static_cast<cBody*>(tick->GetCurrentWaypoint()));
    // The tick's kind is a second background job, queued by the update above, so the jobs have to
    // be finished once more.
    ASSERT_TRUE(headless.FinishJobs());
    EXPECT_STREQ("tick", tick->GetBugClass());
    // The hero is moved first, so that the tick can reach the right place only by following it:
    // the seat lies 3 below the hero in z.
    hero->SetPosition(cVector3(5.0f, 6.0f, 0.0f));
    tick->Update(0.01f, 0.02f);
    EXPECT_LT((hero->GetPhysicsPosition() + cVector3(0.0f, 0.0f, -3.0f) - tick->GetPosition()).Length(), 1e-4f)
        << "the tick takes its seat on the hero once its kind is in";
    // A further update of the hero must not spawn again; a second tick would carry the name tick1.
    hero->Update(0.01f, 0.02f);
    EXPECT_EQ(tick, world->FindChild("tick")) << "one tick only";
    EXPECT_EQ(nullptr, world->FindChild("tick1"));
}
