// What a bug shows of itself every frame: the warning ring and text over dangerous enemies and
// mission hints, the floating text, the health marker, the death flash, the poison puffs, the
// carried nectar, the skinning interval of its model and the dust or splashes it leaves behind.
#include "game/bugs/Bug.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Text.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/world/GameWorld.h"

#include <cmath>

namespace
{

constexpr float TwoPi = 6.28318531f;
// Class warnings come when a bug has lived this long.
constexpr float WarningAge = 4.0f;
// SetWarningLook measures its opening phase back from this value, with 8.5 and 1.5 seconds written
// out there. Changing the duration alone would break the size and alpha at the start of a warning.
constexpr float WarningDuration = 10.0f;
// A trapped bug's hint never fades below this remaining time.
constexpr float TrappedHintFloor = 3.0f;
constexpr std::uint32_t HintColour = 0x00C0FFu;
constexpr float FloatingAlpha = 207.0f;

struct cClassWarning
{
    const char* className;
    const char* textId;
    std::uint32_t colour;
};

// Names are compared whole, so each tick-ridden variant needs its own row beside the plain one.
// Colours carry no alpha; WithAlpha adds it when the warning is drawn.
const cClassWarning ClassWarnings[] = {
    {"wildbee", "GUI_WILDBEE", 0x806000u},         {"wasp", "GUI_WASP", 0xFFCF00u},
    {"bomberbee", "GUI_BOMBER", 0xFF8000u},        {"wasphero_tick", "GUI_POWERFUL", 0xFF00FFu},
    {"wasphero", "GUI_POWERFUL", 0xFF00FFu},       {"toxichero", "GUI_POWERFUL", 0xFF00FFu},
    {"toxichero_tick", "GUI_POWERFUL", 0xFF00FFu}, {"beetlehero", "GUI_POWERFUL", 0xFF00FFu},
    {"beetlehero_tick", "GUI_POWERFUL", 0xFF00FFu},
};

// The 24-bit colour with the alpha (clamped to a byte) in its top byte.
std::uint32_t WithAlpha(std::uint32_t colour, float alpha)
{
    // The clamp comes before the cast because converting a negative float to an unsigned integer
    // is undefined, and a value above 255 would lose its high bits in the shift. An alpha of 127.5
    // becomes 0x7F.
    const float clamped = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
    return (static_cast<std::uint32_t>(clamped) << 24) | (colour & 0xFFFFFFu);
}

bool InMenuLevel()
{
    cGame* game = cGame::GetGame();
    return game != nullptr && game->IsMenuLevel();
}

void Resize(cSprite* sprite, float size)
{
    sprite->SetSize(size, size);
    sprite->MarkForRebuild();
}

} // namespace

// Looks the bug's class up in ClassWarnings and starts the countdown that ShowWarning runs down. A
// class without a row gives no warning.
void ceBug::WarnOfDangerousEnemy(float frameTime)
{
    // True in the one frame that carries the age across the mark: at age 3.99 a frame of 0.02
    // passes, and the next one, starting at 4.01, does not. It relies on age still being the value
    // before this frame.
    if (!(age < WarningAge && age + frameTime >= WarningAge))
        return;
    cGame* game = cGame::GetGame();
    // With one player, bugs of side 1 alone are announced; with two players, those of either side
    // are.
    if (side != 1 && !(game != nullptr && game->IsTwoPlayer()))
        return;
    for (const cClassWarning& warning : ClassWarnings)
    {
        if (!(className == warning.className))
            continue;
        warningTime = WarningDuration;
        warningText->SetText(cInterpreter::GetText(warning.textId));
        warningColour = warning.colour;
        PlayBugSound(WarningSound, 0.8f, 1.0f);
        return;
    }
}

// Counts warningTime down and leaves the look to SetWarningLook. A trapped bug whose time is zero
// gets the hint loaded in one frame and shown from the next.
void ceBug::ShowWarning(float frameTime)
{
    if (warningTime > 0.0f && !InMenuLevel())
    {
        warningTime -= frameTime;
        warningSprite->AddRoll(TwoPi * frameTime);
        // The floor is applied before the expiry test, so a trapped bug's hint cannot run out.
        // Three seconds also lies above the two at which SetWarningLook starts fading. Once Rescue
        // has moved the bug to walking, the countdown runs to its end.
        if (state == bs_trapped && warningTime < TrappedHintFloor)
            warningTime = TrappedHintFloor;
        if (warningTime <= 0.0f)
        {
            warningTime = 0.0f;
            warningSprite->SetVisible(false);
            warningText->SetActive(false);
            return;
        }
        SetWarningLook(warningTime);
        warningSprite->SetVisible(true);
        warningText->SetActive(true);
        return;
    }
    if (state != bs_trapped)
        return;
    // The trapped bug of a rescue level shows the mission's hint instead.
    cGame* game = cGame::GetGame();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    warningTime = WarningDuration;
    if (level != nullptr)
        warningText->SetText(cInterpreter::GetText(level->GetStringProperty("ObjectiveHint")));
    warningColour = HintColour;
}

// Takes the seconds left, not the seconds shown. A warning started with less than the full
// duration, such as the 5 seconds of JumpToNewHost, skips the shrinking entrance and begins at the
// steady size.
void ceBug::SetWarningLook(float w)
{
    const float steady = 4.0f * GetRadius();
    float alpha = 255.0f;
    std::uint32_t bottom = 0x80808040u;
    if (w > 8.5f)
    {
        // Over the first 1.5 seconds the ring shrinks onto the bug while fading in. With 9.25
        // left, shown is 0.75: the size is 150 above steady and the alpha 127. At 1.5 the extra
        // size has reached zero.
        const float shown = WarningDuration - w;
        Resize(warningSprite, 300.0f - shown * 200.0f + steady);
        alpha = std::trunc(shown * 255.0f / 1.5f);
        bottom = WithAlpha(0x808040u, std::trunc(shown * 192.0f / 1.5f));
    }
    else if (w >= 2.0f)
        Resize(warningSprite, steady);
    else
    {
        // The last two seconds fade from 255 to 0, and the ring keeps the size it last had.
        alpha = std::trunc(w * 127.5f);
        bottom = WithAlpha(0x808040u, std::trunc(w * 96.0f));
    }
    const std::uint32_t top = WithAlpha(warningColour, alpha);
    warningSprite->SetColor(top);
    warningSprite->MarkForRebuild();
    warningText->SetColors(top, bottom);
}

void ceBug::GrowMarker(float frameTime)
{
    if (markerSize == markerTargetSize)
        return;
    // Each frame closes a share of the remaining gap, so the change slows near the target: from 20
    // towards 10, a frame of 0.1 gives 17. The glow settles at three times the marker, and is
    // larger than that while the marker shrinks.
    markerSize += 3.0f * frameTime * (markerTargetSize - markerSize);
    Resize(markerCircle, markerSize);
    Resize(markerGlow, 3.0f * markerSize + 5.0f * (markerSize - markerTargetSize));
}

void ceBug::EmitPoisonPuffs()
{
    poisonEmitter.SetRate(70.0f);
    poisonEmitter.SetParticleColour(0x406F209Fu);
    poisonEmitter.SetPosition(GetPhysicsPosition(), GetRadius(), 0);
    // Negative z points up, so the puffs rise.
    poisonEmitter.SetVelocity(cVector3(0.0f, 0.0f, -20.0f), 2.0f * GetRadius(), 0);
}

int ceBug::ShowFeedback(int next, float frameTime)
{
    ShowDeathFlash(frameTime);
    // The floating text may replace the next state with a wait, so callers must use the returned
    // value.
    next = ShowFloatingText(next, frameTime);
    const bool marked = hitHighlightTime != 0.0f && !InMenuLevel();
    markerCircle->SetVisible(marked);
    markerGlow->SetVisible(marked);
    CarryNectar(frameTime);
    return next;
}

void ceBug::ShowDeathFlash(float frameTime)
{
    if (explosionFlashTime <= 0.0f)
    {
        flashStar->SetVisible(false);
        return;
    }
    explosionFlashTime -= frameTime;
    if (explosionFlashTime <= 0.0f)
    {
        // The flash is over: the dead bug no longer takes up room.
        explosionFlashTime = 0.0f;
        // The radius scales the star below, so it can be cleared no sooner than this. Later frames
        // leave at the first test.
        SetRadius(0.0f);
        flashStar->SetVisible(false);
        return;
    }
    const float t = explosionFlashTime;
    const float r = GetRadius();
    float size = 0.0f;
    if (bigBangClass)
        size = t > 1.3f ? (1.7f - t) * r * 140.0f : t * r * 40.0f;
    else
        size = t > 0.4f ? (0.65f - t) * r * 80.0f : t * r * 20.0f;
    Resize(flashStar, size);
    flashStar->SetVisible(true);
}

// A negative elapsed time delays the text. It then fades in for one second, holds, and fades out
// over its last two: a text of 6 seconds holds until 4 and has alpha 103 at 5. One of three
// seconds or less has no hold, so its pause is not taken.
int ceBug::ShowFloatingText(int next, float frameTime)
{
    if (textDuration == 0.0f)
        return next;
    textElapsed += frameTime;
    const float d = textDuration;
    const float e = textElapsed;
    float alpha = -1.0f;
    if (e < 0.0f)
        alpha = -1.0f;
    else if (e < 1.0f)
        alpha = std::trunc(FloatingAlpha * e);
    else if (e < d - 2.0f)
    {
        alpha = FloatingAlpha;
        if (textPause != 0.0f)
        {
            // A remark that halts the bug while it holds.
            wait = textPause;
            // Both are set so that the state returned to the caller agrees with the current one.
            // Clearing textPause keeps the following frames of the hold from starting the wait
            // again.
            state = next = bs_wait;
            textPause = 0.0f;
        }
    }
    else if (e < d)
        alpha = std::trunc((d - e) * 0.5f * FloatingAlpha);
    else
        textDuration = textElapsed = 0.0f;
    // Negative alpha stands for nothing to show, both during the delay and once the text has
    // ended.
    if (alpha < 0.0f)
    {
        floatingText->SetActive(false);
        return next;
    }
    const std::uint32_t top = side == 0 ? 0xA0C0FFu : 0xFF8080u;
    floatingText->SetStyle(WithAlpha(top, alpha), 1, 10.0f, 10.0f, 0.0f, WithAlpha(0x808080u, alpha), 0.1f);
    floatingText->SetActive(true);
    return next;
}

void ceBug::CarryNectar(float frameTime)
{
    if (carriedNectar == nullptr)
        return;
    float b = 1.0f;
    if (pickUpDuration != 0.0f)
    {
        pickUpTime += frameTime;
        b = pickUpTime / pickUpDuration;
        if (pickUpTime > pickUpDuration)
        {
            pickUpTime = pickUpDuration = 0.0f;
            b = 1.0f;
        }
    }
    cVector3 above = GetPhysicsPosition();
    above.z -= GetRadius();
    // The blend starts from where the nectar is now, not from where it was picked up, so it closes
    // in faster than linearly. With four equal frames and a bug standing still, 0.75, 0.375, 0.094
    // and then none of the gap remain. Without a pick-up running, b is 1 and the nectar sits one
    // radius above the bug.
    carriedNectar->SetPosition(above * b + carriedNectar->GetPosition() * (1.0f - b));
}

void ceBug::SetSkinningInterval()
{
    if (model == nullptr)
        return;
    const float s = GetVelocity().Length();
    int interval = 0;
    // The order of the tests decides: riders and jumpers get 0 at any speed, and a frozen bug that
    // can fly is judged by speed and does not reach the 4.
    if (state == bs_riding || state == bs_jumping)
        interval = 0;
    else if (canFly)
        interval = s < 20.0f ? 2 : 0;
    else if (freezeTimer > 0.0f)
        interval = 4;
    else if (state == bs_wait)
        interval = 3;
    else if (state == bs_walk)
        interval = s < 10.0f ? 3 : (s < 15.0f ? 2 : 0);
    else
        interval = s < 10.0f ? 2 : 0;
    model->SetSkinInterval(interval);
}

void ceBug::EmitTrail()
{
    // Cleared first, so that every early return below leaves the emitter silent.
    trailEmitter.SetRate(0.0f);
    if (!followPath || currentWaypoint == nullptr || nextWaypoint == nullptr)
        return;
    const float s = GetVelocity().Length();
    const float r = GetRadius();
    const cVector3 facing = GetDirection();
    if (currentWaypoint->IsWater())
    {
        // Between two water points the splashes are denser and spread with speed: at speed 16 and
        // radius 4 the rate is 203 and the spread 12, against 74 and 8 when the next point is dry.
        const bool deep = nextWaypoint->IsWater();
        trailEmitter.SetPosition(GetPhysicsPosition() + facing * r + cVector3(0.0f, 0.0f, -2.0f), 0.5f * r, 1);
        trailEmitter.SetVelocity(facing * (s / 8.0f), deep ? 0.25f * s + 2.0f * r : 2.0f * r, 2);
        trailEmitter.SetRate(deep ? 8.0f * s + 75.0f : 4.0f * s + 10.0f);
        trailEmitter.SetParticleScale(0.35f);
        trailEmitter.SetParticleColour(0x128F9FCFu);
        return;
    }
    const std::uint32_t dust = world != nullptr ? world->GetDustColor() : 0u;
    if (dust == 0u)
        return;
    trailEmitter.SetPosition(GetPhysicsPosition(), 0.5f * r, 1);
    trailEmitter.SetVelocity(facing * (-s / 4.0f) + cVector3(0.0f, 0.0f, -10.0f), s / 3.0f + 5.0f, 0);
    // Dust depends on speed alone, so a standing bug raises none, while the water rates above keep
    // a constant part.
    trailEmitter.SetRate(1.5f * s);
    trailEmitter.SetParticleScale(0.8f);
    trailEmitter.SetParticleColour(dust);
}
