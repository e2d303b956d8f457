// The level's light on a loaded field: a transition mixes the current and the target light by the
// elapsed share (the colours in whole 255ths), lands on the target only in the frame after its end,
// a second "setlight" starts again from the light before the first, an instant one waits for the
// next ApplyLight, and the fog and ambient colour are set with or without the world's "Light".
#include "engine/render/Renderer.h"
#include "game/entities/Light.h"
#include "game/level/LevelField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace
{

class LevelLightTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(field.Start());
        sun = dynamic_cast<ceLight*>(field.world->FindChild("Light"));
        ASSERT_NE(nullptr, sun);
    }

    std::uint32_t SunColor() { return sun->GetLightRecord()->color; }
    std::uint32_t FogColor()
    {
        return static_cast<std::uint32_t>(std::strtoul(field.world->GetStringProperty("FogColor"), nullptr, 16));
    }

    cLevelField field;
    ceLight* sun = nullptr;
};

TEST_F(LevelLightTest, ATransitionMixesByTheElapsedShareAndEndsAFrameAfterItsLength)
{
    cLevel* level = field.Reload("dusk", "setlight 0 ff000000 80808080 ffffffff 1 60 0 30 0\r\n");
    cModule::Execute(level, "setlight 10 ff204060 40404040 ffff0000 3 0 0 0 100");
    struct sFrame
    {
        float dt;
        std::uint32_t sun;
        std::uint32_t fog;
        float intensity;
        float fogStart;
        bool running;
    };
    const sFrame frames[] = {
        // Half-way: w = 127, so FF mixes with 00 to 7F and with FF to FE.
        {5.0f, 0xFEFE7F7Fu, 0xFE0F1F2Fu, 2.0f, 50.0f, true},
        // Landing exactly on the length applies the full weight, which is not quite the target.
        {5.0f, 0xFEFE0000u, 0xFE1F3F5Fu, 3.0f, 100.0f, true},
        // The next frame ends the transition on the target itself.
        {0.1f, 0xFFFF0000u, 0xFF204060u, 3.0f, 100.0f, false},
    };
    for (const sFrame& frame : frames)
    {
        field.Step(frame.dt);
        EXPECT_EQ(frame.sun, SunColor()) << std::hex << frame.sun;
        EXPECT_EQ(frame.fog, FogColor()) << std::hex << frame.fog;
        EXPECT_FLOAT_EQ(frame.intensity, sun->GetLightRecord()->intensity);
        EXPECT_FLOAT_EQ(frame.fogStart, field.world->GetProperty("FogStart"));
        EXPECT_EQ(frame.running, level->GetLightDuration() != 0.0f);
    }
    EXPECT_EQ(0x40404040u, g_renderer->GetAmbientColor());
}

TEST_F(LevelLightTest, ASecondSetlightStartsAgainFromTheLightBeforeTheFirst)
{
    cLevel* level = field.Reload("twice", "");
    cModule::Execute(level, "setlight 10 ff000000 80808080 ff000000 1 60 0 30 0");
    field.Step(5.0f);
    EXPECT_EQ(0xFE7F7F7Fu, SunColor());
    cModule::Execute(level, "setlight 4 ff000000 80808080 ff0000ff 1 60 0 30 0");
    field.Step(0.0f);
    // Back to the white of before the first transition, as the mix in whole 255ths gives it.
    EXPECT_EQ(0xFEFEFEFEu, SunColor());
    field.Step(2.0f);
    EXPECT_EQ(0xFE7F7FFEu, SunColor());
}

TEST_F(LevelLightTest, AnInstantSetlightWaitsForApplyLightWhichTurnsTheSunAndKeepsItsPlace)
{
    cLevel* level = field.Reload("instant", "");
    const cVector3 place = sun->GetPosition();
    cModule::Execute(level, "setlight 0 ff102030 30303030 ff00ff00 2 90 0 0 25");
    field.Step(1.0f);
    EXPECT_EQ(0xFFFFFFFFu, SunColor()) << "no transition, nothing applied yet";
    level->ApplyLight();
    EXPECT_EQ(0xFF00FF00u, SunColor());
    EXPECT_EQ(0x30303030u, g_renderer->GetAmbientColor());
    EXPECT_FLOAT_EQ(25.0f, field.world->GetProperty("FogStart"));
    // 90 degrees about x: the facing row turns from y onto z.
    cMatrix4 expected;
    expected.FromEuler(1.5707963f, 0.0f, 0.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(expected.m[i], sun->GetLocalMatrix().m[i], 1e-5f) << i;
    EXPECT_FLOAT_EQ(place.z, sun->GetPosition().z);

    // Without the world's "Light" the fog and the ambient colour still follow.
    field.world->DeleteEntity(sun);
    cModule::Execute(level, "setlight 0 ff405060 50505050 ff00ff00 2 90 0 0 40");
    level->ApplyLight();
    EXPECT_EQ(0x50505050u, g_renderer->GetAmbientColor());
    EXPECT_FLOAT_EQ(40.0f, field.world->GetProperty("FogStart"));
}

} // namespace
