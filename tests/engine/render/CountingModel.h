// A model that counts its per-frame updates and keeps the last time step, for the tests of who
// advances models and by how much.
#pragma once

#include "engine/render/Model.h"

class cCountingModel : public cModel
{
public:
    void Update(float dt) override
    {
        ++updates;
        lastDt = dt;
    }
    int updates = 0;
    float lastDt = -1.0f;
};
