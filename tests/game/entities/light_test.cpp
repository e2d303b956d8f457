// A light entity on its own: its record at construction, the directional record following the body,
// and the flashes that make it a point light fading with the frames' time.
#include "game/entities/Light.h"

#include <gtest/gtest.h>

namespace
{

// The record's range is the light's reach.
void ExpectFlash(const cLight& record, float intensity, float reach, const char* when)
{
    EXPECT_EQ(cLight::Point, record.kind) << when;
    EXPECT_NEAR(intensity, record.intensity, 1e-4f) << when;
    EXPECT_NEAR(reach, record.range, 1e-2f) << when;
}

} // namespace

TEST(LightTest, ANewLightShinesDownFromJustAboveTheGround)
{
    ceLight light;
    const cLight& record = *light.GetLightRecord();
    EXPECT_STREQ("LIGHT", light.GetType());
    EXPECT_FALSE(light.IsActive());
    EXPECT_EQ(-1.0f, light.GetPosition().z);
    EXPECT_EQ(cLight::Directional, record.kind);
    EXPECT_EQ(1.0f, record.direction[2]);
    EXPECT_EQ(0xFFFFFFFFu, record.color);
    EXPECT_EQ(1.0f, record.intensity);

    // A "Direction" line turns the body; the record follows at the next update.
    light.SetProperty("Direction", 3.0f, 0);
    light.SetProperty("Direction", 0.0f, 1);
    light.SetProperty("Direction", 4.0f, 2);
    EXPECT_EQ(1.0f, record.direction[2]);
    light.Update(0.01f, 0.0f);
    EXPECT_NEAR(0.6f, record.direction[0], 1e-6f);
    EXPECT_NEAR(0.0f, record.direction[1], 1e-6f);
    EXPECT_NEAR(0.8f, record.direction[2], 1e-6f);
}

TEST(LightTest, AFlashFadesLinearlyOverTheFramesAndSwitchesOff)
{
    ceLight light;
    light.SetPositionXYZ(10.0f, 20.0f, -30.0f);
    light.Flash(0xFFFFFFFFu, 10.0f, 5000.0f, 1.5f);
    const cLight& record = *light.GetLightRecord();
    ExpectFlash(record, 10.0f, 5000.0f, "at once");
    EXPECT_EQ(20.0f, record.position[1]);

    // Steps without frame time (later steps of a frame, a paused world) change nothing.
    light.Update(0.01f, 0.0f);
    ExpectFlash(record, 10.0f, 5000.0f, "no frame time");

    struct Case
    {
        int frames; // frames of 0.1 s so far
        float left; // seconds of the flash left
    };
    const Case cases[] = {{1, 1.4f}, {5, 1.0f}, {10, 0.5f}, {14, 0.1f}};
    int frames = 0;
    for (const Case& c : cases)
    {
        for (; frames < c.frames; ++frames)
            light.Update(0.01f, 0.1f);
        ExpectFlash(record, 10.0f * c.left / 1.5f, 5000.0f * c.left / 1.5f, "fading");
    }
    // The point light follows the body while it flashes.
    light.SetPositionXYZ(1.0f, 2.0f, 3.0f);
    light.Update(0.01f, 0.0f);
    EXPECT_EQ(3.0f, record.position[2]);

    for (; frames < 16; ++frames)
        light.Update(0.01f, 0.1f);
    EXPECT_EQ(cLight::Off, record.kind);
    // Off it stays; nothing makes it directional again.
    light.Update(0.01f, 0.1f);
    EXPECT_EQ(cLight::Off, record.kind);
}

TEST(LightTest, ASecondFlashRestartsAtFullStrength)
{
    ceLight light;
    light.Flash(0xFFFFFFFFu, 10.0f, 5000.0f, 1.0f);
    for (int i = 0; i < 5; ++i)
        light.Update(0.01f, 0.1f);
    light.Flash(0xFFFF4000u, 4.0f, 80.0f, 0.3f);
    const cLight& record = *light.GetLightRecord();
    ExpectFlash(record, 4.0f, 80.0f, "restarted");
    EXPECT_EQ(0xFFFF4000u, record.color);
    light.Update(0.01f, 0.15f);
    ExpectFlash(record, 2.0f, 40.0f, "half of the new flash");
    light.Update(0.01f, 0.15f);
    EXPECT_EQ(cLight::Off, record.kind);
}

TEST(LightTest, AFlashOfNoTimeEndsAtTheNextFrame)
{
    // With the flash's time 0 the timer would never count down, leaving the point light on for good.
    ceLight light;
    light.Flash(0xFFFFFFFFu, 3.0f, 50.0f, 0.0f);
    ExpectFlash(*light.GetLightRecord(), 3.0f, 50.0f, "at once");
    light.Update(0.01f, 0.02f);
    EXPECT_EQ(cLight::Off, light.GetLightRecord()->kind);
}
