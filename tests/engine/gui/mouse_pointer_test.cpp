// The mouse pointer: its models in drawing order, the drawn arrow and ring around the mouse, and the
// cursor image that replaces them, sized and placed from its picture.
#include "engine/render/ResourceTestSupport.h"

#include "engine/gui/MousePointer.h"
#include "engine/render/RadialPoly.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class MousePointerTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        pointer = new cMousePointer();
        pointer->LoadResources();
    }

    void TearDown() override
    {
        delete pointer;
        ResourceTest::TearDown();
    }

    // Vertex i of a model whose vertices start with x, y.
    static void Vertex(cModel* model, int i, float* x, float* y)
    {
        const float* v = reinterpret_cast<const float*>(model->GetVertexData() + i * cModel::GetVertexStride(model->GetVertexType()));
        *x = v[0];
        *y = v[1];
    }

    cMousePointer* pointer = nullptr;
};

TEST_F(MousePointerTest, UntilAnImageIsGivenTheArrowAndRingAreDrawnBehindTheMouse)
{
    EXPECT_EQ(pointer->GetType(), "MOUSEPOINTER");
    EXPECT_EQ(pointer->GetName(), "MousePointer");
    EXPECT_EQ(pointer->intKey, 4000);
    EXPECT_TRUE(pointer->IsPassThrough());
    ASSERT_EQ(pointer->GetModelCount(), 3);
    EXPECT_EQ(pointer->GetModel(0), pointer->GetArrow());
    EXPECT_EQ(pointer->GetModel(1), pointer->GetRing());
    EXPECT_EQ(pointer->GetModel(2), pointer->GetImage());

    pointer->Refresh();
    EXPECT_TRUE(pointer->GetArrow()->IsVisible());
    EXPECT_TRUE(pointer->GetRing()->IsVisible());
    EXPECT_FALSE(pointer->GetImage()->IsVisible());
    // The arrow sits 16 units and the ring 20 units back from the tip along (sin 60, cos 60).
    const float* arrow = pointer->GetArrow()->GetLocalMatrix();
    EXPECT_NEAR(arrow[12], 16.0f * std::sqrt(3.0f) / 2.0f, 1e-4f);
    EXPECT_NEAR(arrow[13], 8.0f, 1e-4f);
    const float* ring = pointer->GetRing()->GetLocalMatrix();
    EXPECT_NEAR(ring[12], 20.0f * std::sqrt(3.0f) / 2.0f, 1e-4f);
    EXPECT_NEAR(ring[13], 10.0f, 1e-4f);
    // Arrow: the centre ring and two rings of four profile points; ring: a disc of 16 sides.
    EXPECT_EQ(pointer->GetArrow()->GetVertexCount(), 12);
    EXPECT_EQ(pointer->GetRing()->GetVertexCount(), 32);
    // The arrow's tip: profile point (0, 1) at radius 16, turned by pi - pi/3, then mirrored in y.
    float x = 0.0f, y = 0.0f;
    Vertex(pointer->GetArrow(), 4, &x, &y);
    EXPECT_NEAR(x, -16.0f * std::sqrt(3.0f) / 2.0f, 1e-3f);
    EXPECT_NEAR(y, 8.0f, 1e-3f);
}

TEST_F(MousePointerTest, ACursorImageOf32By32IsDrawn41Point6UnitsLargeFromTheMouseLess16And26)
{
    WriteFile("Data/Textures/GUI/gizmos/cursor.ztx", TextureFile(32, 32, 32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 0xFF)));
    pointer->SetTexture("GUI/gizmos/cursor");
    EXPECT_EQ(pointer->GetMode(), 1);
    EXPECT_TRUE(pointer->IsDirty());
    pointer->Refresh();
    EXPECT_FALSE(pointer->GetArrow()->IsVisible());
    EXPECT_FALSE(pointer->GetRing()->IsVisible());
    EXPECT_TRUE(pointer->GetImage()->IsVisible());
    cSprite* image = pointer->GetImage();
    EXPECT_EQ(image->GetPartTexture(0, 0), Texture("GUI/gizmos/cursor"));
    EXPECT_FLOAT_EQ(image->GetLocalMatrix()[12], -16.0f);
    EXPECT_FLOAT_EQ(image->GetLocalMatrix()[13], -26.0f);
    image->Rebuild();
    float x0 = 0, y0 = 0, x3 = 0, y3 = 0;
    Vertex(image, 0, &x0, &y0);
    Vertex(image, 3, &x3, &y3);
    EXPECT_FLOAT_EQ(std::fabs(x3 - x0), 41.6f);
    EXPECT_FLOAT_EQ(std::fabs(y3 - y0), 41.6f);
    EXPECT_FLOAT_EQ(std::fmin(x0, x3), 0.0f) << "the origin is the image's corner";
    EXPECT_FLOAT_EQ(std::fmin(y0, y3), 0.0f);

    // A missing texture keeps the pointer in image mode with a picture of 0 x 0.
    pointer->SetTexture("GUI/gizmos/none");
    EXPECT_EQ(pointer->GetMode(), 1);
}

} // namespace
