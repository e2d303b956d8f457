// A piecewise-linear float curve: the size, speed or other quantity that particle systems read over a
// particle's life. Scripts fill it with "clear" and "addvalue"; code with AddValue. Before its first
// and after its last point the curve is constant, and it passes exactly through every point.
#pragma once

#include "base/Array.h"
#include "engine/core/Module.h"

class cCommand;

struct cCharacteristicPoint
{
    float key;
    float value;
};

class cCharacteristic : public cModule
{
public:
    enum
    {
        CommandClear = 1,
        CommandAddValue = 2,
    };

    // Named "Characteristic", type "CHARACTERISTIC", no points; registers the type's commands once.
    cCharacteristic();
    ~cCharacteristic() override;

    void OnCommand(cCommand* command) override;

    // 0 without points; the end values outside the keys; linear between neighbouring points.
    float Evaluate(float key) const;
    // Replaces the value of a point with that key, or inserts a new point in key order; a key that
    // is not a number is ignored.
    void AddValue(float key, float value);
    void Clear();
    // See FindCurveKey.
    int FindKey(float key) const;
    const cArray<cCharacteristicPoint>& GetPoints() const { return points; }

private:
    cArray<cCharacteristicPoint> points;
};
