// Value and colour curves: constant before the first key and after the last, linear between keys,
// points replaced or inserted in key order, and the script commands that fill them.
#include "engine/core/ModuleTestSupport.h"

#include "engine/core/Interpreter.h"
#include "engine/render/Characteristic.h"
#include "engine/render/ColorGradient.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{

// Checks the two curve types, one of floats and one of ARGB colours, by adding points and
// evaluating between, on and outside their keys. Points come in through direct calls or through
// script lines that the fixture's interpreter runs on the curve, and both ways must lead to the
// same sorted points. Each test gets a fresh interpreter, created in SetUp and deleted in
// TearDown.
class CurveTest : public testing::Test
{
protected:
    void SetUp() override { interpreter = new cInterpreter(); }
    void TearDown() override { delete interpreter; }

    // Returns the keys in stored order, without sorting, so a comparison checks both their order
    // and that there are no duplicates.
    static std::vector<float> KeysOf(const cCharacteristic& curve)
    {
        std::vector<float> keys;
        for (const cCharacteristicPoint& point : curve.GetPoints())
            keys.push_back(point.key);
        return keys;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the
    // interpreter.
    cConsoleCapture console;
    cInterpreter* interpreter = nullptr;
};

TEST_F(CurveTest, CharacteristicIsConstantOutsideItsKeysAndLinearBetweenThem)
{
    cCharacteristic curve;
    EXPECT_STREQ("Characteristic", curve.GetName());
    EXPECT_STREQ("CHARACTERISTIC", curve.GetType());
    EXPECT_EQ(0.0f, curve.Evaluate(3.0f)) << "no points";
    EXPECT_EQ(-1, curve.FindKey(3.0f));

    curve.AddValue(0.0f, 1.0f);
    curve.AddValue(1.0f, 3.0f);
    // Between the keys 0.25 gives 1 + 0.25 * (3 - 1) = 1.5. The numbers are exact in binary, so
    // plain equality holds.
    const struct
    {
        float key, value;
    } cases[] = {{-5.0f, 1.0f}, {0.0f, 1.0f}, {0.25f, 1.5f}, {0.5f, 2.0f}, {1.0f, 3.0f}, {7.0f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, curve.Evaluate(c.key)) << "key " << c.key;

    // A single point gives its value everywhere.
    cCharacteristic single;
    single.AddValue(2.0f, 4.0f);
    EXPECT_EQ(4.0f, single.Evaluate(-1.0f));
    EXPECT_EQ(4.0f, single.Evaluate(9.0f));
}

TEST_F(CurveTest, AddingAKeyReplacesItsPointOrInsertsItInKeyOrder)
{
    cCharacteristic curve;
    curve.AddValue(1.0f, 10.0f);
    curve.AddValue(0.0f, 0.0f);
    curve.AddValue(0.5f, 5.0f);
    curve.AddValue(std::numeric_limits<float>::quiet_NaN(), 7.0f);
    EXPECT_EQ(std::vector<float>({0.0f, 0.5f, 1.0f}), KeysOf(curve)) << "a key that is not a number is ignored";
    // FindKey gives the index of the first point whose key is not below the one asked for: 0.25
    // and 0.5 both give 1, and 2.0, past the end, gives the count, 3.
    const struct
    {
        float key;
        int index;
    } finds[] = {{-1.0f, 0}, {0.0f, 0}, {0.25f, 1}, {0.5f, 1}, {0.75f, 2}, {1.0f, 2}, {2.0f, 3}};
    for (const auto& f : finds)
        EXPECT_EQ(f.index, curve.FindKey(f.key)) << "key " << f.key;

    interpreter->ExecuteLine(&curve, "addvalue 0.5 2");
    EXPECT_EQ(std::vector<float>({0.0f, 0.5f, 1.0f}), KeysOf(curve)) << "replaced, still one point";
    EXPECT_EQ(2.0f, curve.Evaluate(0.5f));
    interpreter->ExecuteLine(&curve, "addvalue 3");
    EXPECT_EQ(0.0f, curve.Evaluate(3.0f)) << "the missing value is the command's default";
    interpreter->ExecuteLine(&curve, "clear");
    EXPECT_EQ(0, curve.GetPoints().GetCount());
}

TEST_F(CurveTest, ColorGradientBlendsEachChannelTruncatedAndReadsColoursAsHexadecimal)
{
    cColorGradient gradient;
    EXPECT_STREQ("ColorGradient", gradient.GetName());
    EXPECT_STREQ("COLORGRADIENT", gradient.GetType());
    EXPECT_EQ(0x00000000u, gradient.Evaluate(0.5f)) << "empty";

    // The later key is added first, so the gradient has to sort them.
    interpreter->ExecuteLine(&gradient, "addcolor 1 FFFFFFFF");
    interpreter->ExecuteLine(&gradient, "addcolor 0 FF000000");
    EXPECT_EQ(0xFF7F7F7Fu, gradient.Evaluate(0.5f)) << "127.5 truncated";
    EXPECT_EQ(0xFF000000u, gradient.Evaluate(-2.0f));
    EXPECT_EQ(0xFFFFFFFFu, gradient.Evaluate(2.0f));

    // Channels move independently, alpha included.
    gradient.AddColor(1.0f, 0x00FF4020u);
    // Halfway, alpha falls from FF to 7F while red rises from 00 to 7F, green to 20 and blue to
    // 10.
    EXPECT_EQ(0x7F7F2010u, gradient.Evaluate(0.5f));
    // The second colour at key 1 replaced the white one rather than adding a third point.
    EXPECT_EQ(2, gradient.GetPoints().GetCount());

    interpreter->ExecuteLine(&gradient, "clear");
    EXPECT_EQ(0u, gradient.Evaluate(0.0f));
}

} // namespace
