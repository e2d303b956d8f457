// The light entity's record, its flashes and their fading.
#include "game/entities/Light.h"

#include "game/world/EntitySpawn.h"

// Keeps one light record in step with its body and runs timed flashes on it. The constructor makes
// the light directional; Flash turns the record into a point light, and Update fades it until it
// is switched off. A light that has flashed stays off afterwards, until the next Flash.
ceLight::ceLight()
{
    type = "LIGHT";
    light.kind = cLight::Directional;
    light.direction[2] = 1.0f;
    light.color = 0xFFFFFFFFu;
    light.intensity = 1.0f;
    SetPositionXYZ(0.0f, 0.0f, -1.0f);
    SetActive(false);
}

cBody* ceLight::Spawn(const cString& newName)
{
    return SpawnInstance<ceLight>(newName);
}

void ceLight::Flash(std::uint32_t color, float intensity, float reach, float seconds)
{
    flashColor = color;
    flashIntensity = intensity;
    flashReach = reach;
    flashTime = flashTimer = seconds;
    flashing = true;
    light.intensity = intensity;
    light.range = reach;
    light.color = color;
    light.kind = cLight::Point;
    PlaceRecord();
}

void ceLight::Update(float /*step*/, float frameTime)
{
    // Runs first because it may switch the light off, in which case neither branch below touches
    // the record.
    FadeFlash(frameTime);
    if (light.kind == cLight::Directional)
    {
        cVector3 direction = GetDirection();
        direction.Normalize();
        light.direction[0] = direction.x;
        light.direction[1] = direction.y;
        light.direction[2] = direction.z;
    }
    else if (light.kind == cLight::Point)
        PlaceRecord();
}

void ceLight::FadeFlash(float frameTime)
{
    // Frame time, not steps: the world hands it over once per frame and never while paused.
    if (frameTime == 0.0f || !flashing)
        return;
    flashTimer -= frameTime;
    if (flashTimer <= 0.0f)
    {
        light.kind = cLight::Off;
        flashTimer = 0.0f;
        flashing = false;
        return;
    }
    // The time cannot be zero here, since such a flash has already ended above. With 0.5 s left of
    // 2 s the factor is 0.25, so a reach of 300 shrinks to 75.
    const float f = flashTimer / flashTime;
    light.intensity = flashIntensity * f;
    light.range = flashReach * f;
    light.color = flashColor;
    light.kind = cLight::Point;
}

void ceLight::PlaceRecord()
{
    const cVector3 position = GetPosition();
    light.position[0] = position.x;
    light.position[1] = position.y;
    light.position[2] = position.z;
}
