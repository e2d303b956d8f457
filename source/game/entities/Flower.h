// A flower, the entity of type "FLOWER": an animated plant and the source of nectar. Its kind
// ("FlowerType" 1, 2 or 3) chooses its model. Every so often it blooms: its animation starts again,
// and when the animation passes the kind's nectar moment a nectar is made at the model's bone
// "nektar". It holds one nectar there until a bug takes it; a nectar made while it still holds one
// flies off to a lane point nearby. No flower blooms in a "rescue" level or behind the menu.
#pragma once

#include "engine/scene/Body.h"

class cAnimatedObject;
class ceNectar;

class ceFlower : public cBody
{
public:
    enum
    {
        PropertyFlowerType = 11
    };
    // No flower blooms again while this many nectars exist, unless it holds none.
    static constexpr int MaxNectars = 40;

    // Type "FLOWER", no kind, a regrowth period of 30 s.
    ceFlower();

    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // The (empty) animated model as a child; the group "Flowers".
    void Initialize() override;
    // Regrowth and blooming on the frame time, the held nectar kept at its bone, then the model.
    void Update(float step, float frameTime) override;
    cBody* Spawn(const cString& newName) override;

    // Sets the kind up: its model, animation pose, material, regrowth period and nectar bone.
    void LoadModel(int newType);
    // A nectar at the bone: held when the flower holds none, else sent off to the lanes.
    void SpawnNectar();
    void ClearNectar() { nectar = nullptr; }
    // The held nectar's position; the output stays as it is when the flower holds none.
    void GetNectarPosition(cVector3& position) const;

    int GetFlowerType() const { return flowerType; }
    ceNectar* GetNectar() const { return nectar; }
    float GetRegrowTimer() const { return regrowTimer; }
    float GetRegrowPeriod() const { return regrowPeriod; }
    cAnimatedObject* GetModelObject() const { return model; }
    cBody* GetNectarBone() const { return nectarBone; }

private:
    // Whether the current level lets flowers grow nectar.
    static bool RegrowthAllowed();
    static bool IsRescueLevel();
    void Regrow(float frameTime);

    cAnimatedObject* model = nullptr;
    int flowerType = 0;
    float regrowTimer = 0.0f;
    float regrowPeriod = 30.0f;
    ceNectar* nectar = nullptr;
    cBody* nectarBone = nullptr;
    float lastAnimTime = 0.0f;
};
