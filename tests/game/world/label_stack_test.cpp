// The stacking of the labels over bugs: a label is raised clear of every lower label it would cover,
// whatever the crowd. The columns that keep a crowd's stacking short must give the raises of the plain
// walk that compares each label with every one placed before it; a crowd holding a label never laid
// out (not a number) takes that walk itself.
#include "game/world/LabelStack.h"

#include "base/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using label_stack::LabelGap;
using label_stack::sLabelBox;

sLabelBox Box(float left, float width, float bottom, float height)
{
    sLabelBox box;
    box.left = left;
    box.right = left + width;
    box.bottom = bottom;
    box.top = bottom + height;
    return box;
}

// The plain walk: lowest first, each label against every one placed before it until none is covered.
std::vector<sLabelBox> StackedPairByPair(std::vector<sLabelBox> labels)
{
    std::sort(labels.begin(), labels.end(), [](const sLabelBox& a, const sLabelBox& b) { return a.bottom < b.bottom; });
    for (std::size_t i = 1; i < labels.size(); ++i)
    {
        for (bool moved = true; moved;)
        {
            moved = false;
            for (std::size_t j = 0; j < i; ++j)
            {
                if (!label_stack::Covers(labels[i], labels[j]))
                    continue;
                const float needed = labels[j].top + labels[j].raise + LabelGap - labels[i].bottom;
                if (needed > labels[i].raise)
                {
                    labels[i].raise = needed;
                    moved = true;
                }
            }
        }
    }
    return labels;
}

bool Same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The same order and the same raises to the bit, label by label.
void ExpectSameRaises(const std::vector<sLabelBox>& crowd)
{
    const std::vector<sLabelBox> expected = StackedPairByPair(crowd);
    std::vector<sLabelBox> stacked = crowd;
    label_stack::Stack(&stacked);
    ASSERT_EQ(stacked.size(), expected.size());
    for (std::size_t i = 0; i < stacked.size(); ++i)
    {
        ASSERT_TRUE(Same(stacked[i].bottom, expected[i].bottom) && Same(stacked[i].left, expected[i].left))
            << "label " << i << " out of order";
        ASSERT_TRUE(Same(stacked[i].raise, expected[i].raise))
            << "label " << i << ": raised " << stacked[i].raise << ", " << expected[i].raise << " by every pair";
    }
}

} // namespace

TEST(LabelStackTest, ALabelIsRaisedClearOfEachLowerLabelItCovers)
{
    // Three labels on one spot: each above the one below it with the gap between them. One off to the
    // side keeps its place, and so does one that only touches the first one's edge; the second label,
    // which meets both of those, clears both.
    std::vector<sLabelBox> labels = {Box(0, 20, 0, 10), Box(5, 20, 1, 10), Box(-5, 20, 2, 10), Box(100, 20, 0, 10),
                                     Box(20, 20, 0, 10)};
    label_stack::Stack(&labels);
    auto raisedBottom = [&](float left) {
        for (const sLabelBox& label : labels)
            if (label.left == left)
                return label.bottom + label.raise;
        return std::numeric_limits<float>::quiet_NaN();
    };
    EXPECT_EQ(raisedBottom(0), 0.0f);
    EXPECT_EQ(raisedBottom(5), 10.0f + LabelGap);
    EXPECT_EQ(raisedBottom(-5), 2 * (10.0f + LabelGap));
    EXPECT_EQ(raisedBottom(100), 0.0f);
    EXPECT_EQ(raisedBottom(20), 0.0f);
}

TEST(LabelStackTest, CrowdsGetTheRaisesOfComparingEveryPair)
{
    struct Case
    {
        const char* what;
        int count;
        float spread; // across the plane
        float height; // of the spread up the plane
        float width;  // of the labels, from 1 to this
    };
    const Case cases[] = {
        {"a dense crowd, towers of labels", 400, 200.0f, 60.0f, 40.0f},
        {"a field of bugs, labels here and there", 1500, 4000.0f, 2000.0f, 60.0f},
        {"labels wider than the spread", 200, 50.0f, 100.0f, 500.0f},
        {"labels far off the middle", 300, 3e7f, 3e7f, 40.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cRandom random;
        random.SetState(1234u);
        std::vector<sLabelBox> crowd;
        for (int i = 0; i < c.count; ++i)
        {
            // Bottoms on a coarse grid, so that many labels start at the same height.
            const float bottom = std::floor(random.Range(0.0f, c.height) / 4.0f) * 4.0f;
            crowd.push_back(Box(random.Range(-c.spread, c.spread), random.Range(1.0f, c.width), bottom,
                                random.Range(8.0f, 24.0f)));
        }
        ExpectSameRaises(crowd);
    }
}

TEST(LabelStackTest, OddLabelsStackAsEveryPairWould)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        std::vector<sLabelBox> labels;
    };
    const Case cases[] = {
        {"a label never laid out", {Box(0, 20, 0, 10), Box(nan, 20, 1, 10), Box(5, 20, 2, 10), Box(3, 20, nan, 10)}},
        {"a label of no width and one reversed", {Box(0, 0, 0, 10), Box(10, -20, 1, 10), Box(-5, 20, 2, 10)}},
        {"a label of endless width", {Box(0, 20, 0, 10), Box(-inf, inf, 1, 10), Box(5, 20, 2, 10)}},
        {"labels at the same height", {Box(0, 20, 3, 10), Box(1, 20, 3, 10), Box(2, 20, 3, 10), Box(3, 20, 3, 10)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectSameRaises(c.labels);
    }
}

TEST(LabelStackTest, ACrowdOnOneSpotStacksIntoATower)
{
    // Labels of bugs on one spot have the same box: each is raised above all the others, and those of
    // another box among them (another kind of label, or a longer text) take their places in between.
    std::vector<sLabelBox> crowd(150, Box(-60, 120, -39, 24));
    for (int i = 0; i < 150; i += 7)
        crowd.push_back(Box(-60, 150 + i, -39 + (i % 3), 12));
    std::vector<sLabelBox> tower(40, Box(-60, 120, -39, 24));
    label_stack::Stack(&tower);
    for (std::size_t i = 0; i < tower.size(); ++i)
        EXPECT_EQ(tower[i].raise, i * (24 + LabelGap)) << "label " << i;
    ExpectSameRaises(crowd);
}
