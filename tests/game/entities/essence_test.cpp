// An essence in a headless world: its sprites and groups after Initialize, the straight three-second
// flight with its fading (alpha 7F halfway), the arrival that kills it, and a paused world in which it
// stands still.
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/entities/Essence.h"

#include "EntityWorldTest.h"

namespace
{

const float Step = 0.01f;

class EssenceTest : public EntityWorldTest
{
protected:
    // Steps of the world's fixed length, the frame time with the first one only.
    void Steps(ceEssence* essence, int n)
    {
        for (int i = 0; i < n; ++i)
            essence->Update(Step, i == 0 ? Step * n : 0.0f);
    }

    static unsigned Alpha(const cSprite* sprite) { return sprite->GetColor() >> 24; }
};

} // namespace

TEST_F(EssenceTest, InitializeMakesTheEssenceAndItsGlow)
{
    auto* essence = Spawn<ceEssence>("Essence", "ESSENCE");
    EXPECT_TRUE(essence->IsInGroup("Essences"));
    EXPECT_TRUE(essence->IsInGroup("PhysicsEntities"));
    EXPECT_EQ(7.0f, essence->GetRadius());
    ASSERT_EQ(2, essence->GetModelCount());
    struct Case
    {
        cSprite* sprite;
        const char* texture;
        std::uint32_t color;
    };
    for (const Case& c : {Case{essence->GetSprite(), "particles/essence_01", 0xFFFFFFFFu},
                          Case{essence->GetGlowSprite(), "GUI/gizmos/glow_star_01", 0xFFC0C0FFu}})
    {
        ASSERT_NE(nullptr, c.sprite->GetPartTexture(0, 0)) << c.texture;
        EXPECT_STREQ(c.texture, c.sprite->GetPartTexture(0, 0)->GetName());
        EXPECT_STREQ("SYSTEM/xblended", c.sprite->GetPartMaterial(0)->GetName());
        EXPECT_EQ(c.color, c.sprite->GetColor());
        EXPECT_EQ(essence, c.sprite->GetOwner());
    }
    EXPECT_EQ(0.0f, essence->GetSize());
}

TEST_F(EssenceTest, HalfwayThroughItsFlightItIsHalfwayAndHalfFaded)
{
    auto* essence = Spawn<ceEssence>("Essence", "ESSENCE");
    const cVector3 start(10.0f, 20.0f, 0.0f);
    const cVector3 target(10.0f, 20.0f, -100.0f);
    essence->SetPosition(start);
    essence->Launch(target);
    Steps(essence, 150);
    EXPECT_NEAR(-50.0f, essence->GetPhysicsPosition().z, 0.05f);
    EXPECT_EQ(essence->GetPhysicsPosition().z, essence->GetPosition().z) << "the body moves along";
    EXPECT_EQ(0x7Fu, Alpha(essence->GetSprite()));
    EXPECT_EQ(0x7Fu, Alpha(essence->GetGlowSprite()));
    EXPECT_EQ(0xC0C0FFu, essence->GetGlowSprite()->GetColor() & 0xFFFFFFu);
    // It has grown most of the way to its size of 10 meanwhile.
    EXPECT_GT(essence->GetSize(), 9.0f);
    EXPECT_LT(essence->GetSize(), 10.0f);
    EXPECT_FALSE(essence->IsDying());

    // A paused world: no step, no frame time; nothing moves or fades.
    const float size = essence->GetSize();
    const float halfway = essence->GetPosition().z;
    for (int i = 0; i < 10; ++i)
        essence->Update(0.0f, 0.0f);
    EXPECT_EQ(halfway, essence->GetPosition().z);
    EXPECT_EQ(0x7Fu, Alpha(essence->GetSprite()));
    EXPECT_EQ(size, essence->GetSize());

    // The step that passes three seconds puts it exactly on the target, dying.
    int steps = 150;
    while (!essence->IsDying() && steps < 400)
    {
        Steps(essence, 1);
        ++steps;
    }
    EXPECT_GE(steps, 300);
    EXPECT_LE(steps, 302);
    EXPECT_EQ(target.z, essence->GetPhysicsPosition().z);
    EXPECT_FALSE(essence->IsCollidable());
    EXPECT_FALSE(essence->IsFlying());
}

TEST_F(EssenceTest, ASecondLaunchStartsAFreshFlightFromWhereItIs)
{
    auto* essence = Spawn<ceEssence>("Essence", "ESSENCE");
    essence->Launch(cVector3(0.0f, 0.0f, -90.0f));
    Steps(essence, 100);
    const float from = essence->GetPhysicsPosition().z;
    EXPECT_NEAR(-30.0f, from, 0.05f);
    essence->Launch(cVector3(0.0f, 0.0f, 30.0f));
    Steps(essence, 150);
    EXPECT_NEAR((from + 30.0f) / 2.0f, essence->GetPhysicsPosition().z, 0.05f);
    EXPECT_EQ(0x7Fu, Alpha(essence->GetSprite()));

    // One that is never launched stays, fully visible.
    auto* resting = Spawn<ceEssence>("Resting", "ESSENCE");
    resting->SetPosition(cVector3(1.0f, 2.0f, 3.0f));
    Steps(resting, 400);
    EXPECT_EQ(3.0f, resting->GetPosition().z);
    EXPECT_EQ(0xFFu, Alpha(resting->GetSprite()));
    EXPECT_FALSE(resting->IsDying());
}
