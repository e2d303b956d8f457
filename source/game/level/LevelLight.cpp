// The level's light and fog: "setlight" sets a target, at once or as a linear transition over some
// seconds, and ApplyLight puts the light in effect onto the world's fog, its sun (the world entity
// "Light") and the renderer's ambient colour.
#include "game/level/Level.h"

#include "engine/core/Command.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "game/entities/Light.h"
#include "game/world/GameWorld.h"

namespace
{

// The float nearest to pi / 180: "setlight" gives its angles in degrees.
constexpr float RadiansPerDegree = 0.01745329238474369f;

float Mix(float a, float b, float s)
{
    return a * (1.0f - s) + b * s;
}

} // namespace

void cLevel::SetLight(const cCommand* command)
{
    const float seconds = command->GetArg(0)->GetFloat();
    targetLight.fogColor = command->GetArg(1)->GetInt();
    targetLight.ambientColor = command->GetArg(2)->GetInt();
    targetLight.lightColor = command->GetArg(3)->GetInt();
    targetLight.intensity = command->GetArg(4)->GetFloat();
    targetLight.angleX = command->GetArg(5)->GetFloat();
    targetLight.angleY = command->GetArg(6)->GetFloat();
    targetLight.angleZ = command->GetArg(7)->GetFloat();
    targetLight.fogStart = command->GetArg(8)->GetFloat();
    // A transition always starts from the current light, also when another one was half-way.
    lightDuration = seconds;
    lightElapsed = 0.0f;
    if (seconds == 0.0f)
        currentLight = targetLight;
}

sLight cLevel::GetEffectiveLight() const
{
    if (lightDuration == 0.0f)
        return currentLight;
    const float s = lightElapsed / lightDuration;
    sLight light;
    light.lightColor = LerpColor(currentLight.lightColor, targetLight.lightColor, s);
    light.fogColor = LerpColor(currentLight.fogColor, targetLight.fogColor, s);
    light.ambientColor = LerpColor(currentLight.ambientColor, targetLight.ambientColor, s);
    light.intensity = Mix(currentLight.intensity, targetLight.intensity, s);
    light.fogStart = Mix(currentLight.fogStart, targetLight.fogStart, s);
    light.angleX = Mix(currentLight.angleX, targetLight.angleX, s);
    light.angleY = Mix(currentLight.angleY, targetLight.angleY, s);
    light.angleZ = Mix(currentLight.angleZ, targetLight.angleZ, s);
    return light;
}

void cLevel::ApplyLight()
{
    const sLight light = GetEffectiveLight();
    if (cGameWorld* world = World())
    {
        world->SetFogColor(light.fogColor);
        world->SetFogStart(light.fogStart);
        if (auto* sun = dynamic_cast<ceLight*>(world->FindChild("Light")))
        {
            cLight* record = sun->GetLightRecord();
            record->color = light.lightColor;
            record->intensity = light.intensity;
            // Only the turn changes; the light keeps its place.
            sun->GetLocalMatrix().FromEuler(light.angleX * RadiansPerDegree, light.angleY * RadiansPerDegree,
                                            light.angleZ * RadiansPerDegree);
        }
    }
    if (g_renderer != nullptr)
        g_renderer->SetAmbientColor(light.ambientColor);
}

void cLevel::UpdateLight(float dt)
{
    if (lightDuration == 0.0f)
        return;
    lightElapsed += dt;
    // A frame landing exactly on the end applies the full mix; the transition ends one frame later.
    if (lightElapsed > lightDuration)
    {
        lightElapsed = 0.0f;
        lightDuration = 0.0f;
        currentLight = targetLight;
    }
    ApplyLight();
}
