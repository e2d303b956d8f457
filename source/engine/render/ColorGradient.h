// A piecewise-linear ARGB colour curve: the colour that particle systems read over a particle's
// life. Scripts fill it with "clear" and "addcolor" (the colour written in hexadecimal); code with
// AddColor. Each channel is blended on its own and truncated; outside its keys the curve is constant.
#pragma once

#include "base/Array.h"
#include "engine/core/Module.h"

#include <cstdint>

class cCommand;

struct cColorGradientPoint
{
    float key;
    std::uint32_t color;
};

class cColorGradient : public cModule
{
public:
    enum
    {
        CommandClear = 1,
        CommandAddColor = 2,
    };

    // Named "ColorGradient", type "COLORGRADIENT", no points; registers the type's commands once.
    cColorGradient();
    ~cColorGradient() override;

    void OnCommand(cCommand* command) override;

    // 00000000 without points; the end colours outside the keys; channels blended between points.
    std::uint32_t Evaluate(float key) const;
    // Replaces the colour of a point with that key, or inserts a new point in key order; a key that
    // is not a number is ignored.
    void AddColor(float key, std::uint32_t color);
    void Clear();
    // See FindCurveKey.
    int FindKey(float key) const;
    const cArray<cColorGradientPoint>& GetPoints() const { return points; }

private:
    cArray<cColorGradientPoint> points;
};
