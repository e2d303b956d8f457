// The world's camera, the entity "Camera" of type "CAMERA" from which the world is seen. It holds
// three view angles (the first two are used), an orbit centre and an orbit distance; every update it
// builds its orientation from the angles and, in orbit mode, places itself at the distance from the
// centre on the far side of its viewing direction. After an explosion it can shake for a while: the
// shake wanders an angle offset that SetAngles adds, fading out over the shake's length, so a camera
// whose angles nobody sets again does not shake.
//
// It is a physics point of mass 1 that collides with nothing; the body is inactive (no models).
// World coordinates: the third coordinate grows downwards.
#pragma once

#include "base/Matrix4.h"
#include "base/Random.h"
#include "base/Vector3.h"
#include "engine/scene/pPoint.h"

class ceCamera : public cpPoint
{
public:
    // Placement modes.
    enum
    {
        ModeFixed = 0, // the camera stays where it is
        ModeOrbit = 3, // it places itself on its orbit point at every update
    };

    // Type "CAMERA", at (0, 0, -25) looking at (0, 0, -25), angles 0; the shake's generator seeded
    // from the tick count.
    ceCamera();

    // Orientation from the angles, one step of the shake, the orbit placement, the body's matrix from
    // the physics orientation and position, then the physics entity's update.
    void Update(float step, float frameTime) override;
    cBody* Spawn(const cString& newName) override;

    // The angles, plus the shake offset scaled by the shake time left over its length while a shake
    // runs.
    void SetAngles(const cVector3& v);
    const cVector3& GetAngles() const { return angles; }
    // A new shake from a zero offset: its length in seconds, and how fast the offset wanders in
    // radians per second.
    void StartShake(float duration, float strength);

    void SetCentre(const cVector3& v) { centre = v; }
    const cVector3& GetCentre() const { return centre; }
    void SetDistance(float d) { distance = d; }
    float GetDistance() const { return distance; }
    void SetMode(int newMode) { mode = newMode; }
    int GetMode() const { return mode; }
    // The orbit point on which the camera last placed itself.
    const cVector3& GetTarget() const { return target; }

    // The orientation O = Rx(pi/2) Ry(a1) Rx(a0 - pi/2) of the angles a0 and a1, row-vector convention.
    static cMatrix4 Orientation(float a0, float a1);
    // The view matrix of a layer that looks through the camera: its world matrix with the translation
    // row replaced by t, t_j = -(p . column j of the 3 x 3 part), p its position, so that a world
    // point w reaches eye space as (w - p) x R.
    cMatrix4 GetViewMatrix() const;
    // The view matrix that the next update will give, before it runs: the orientation of the current
    // angles at the physics position, or on the orbit point in orbit mode. Whoever decides what the
    // coming frame shows before the camera's update (the editor's view update) looks through it.
    cMatrix4 GetNextViewMatrix() const;

    float GetShakeTime() const { return shakeTime; }
    float GetShakeDuration() const { return shakeDuration; }
    float GetShakeStrength() const { return shakeStrength; }
    const cVector3& GetShakeOffset() const { return shakeOffset; }

private:
    void StepShake(float step);
    void PlaceOnOrbit(const cMatrix4& orientationMatrix);
    // Where the orbit puts the camera for that orientation: the distance back from the centre.
    cVector3 OrbitPoint(const cMatrix4& orientationMatrix) const;
    // The 3 x 3 rotation of m, row by row.
    static void RotationPart(const cMatrix4& m, float rotation[9]);
    // The view of a layer that looks from that world matrix.
    static cMatrix4 ViewFrom(const cMatrix4& world);

    cVector3 target{0.0f, 0.0f, -25.0f};
    int mode = ModeFixed;
    cVector3 angles;
    cVector3 centre{0.0f, 0.0f, -25.0f};
    float distance = 0.0f;
    float shakeTime = 0.0f;
    float shakeDuration = 0.0f;
    float shakeStrength = 0.0f;
    cVector3 shakeOffset;
    cRandom random;
};
