// The no-overlap rule for the satellites' labels, on its own.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart/label_placement.hpp"

namespace vorn {
namespace {

TEST(BoxGeometry, OverlapAndCrossing) {
    const Box box{10, 10, 20, 10};  // x 10..30, y 10..20
    EXPECT_TRUE(Overlap(box, Box{29, 19, 5, 5}));
    EXPECT_FALSE(Overlap(box, Box{30, 10, 5, 5}));   // touching on the right edge
    EXPECT_FALSE(Overlap(box, Box{10, 20, 20, 5}));  // touching on the bottom edge
    EXPECT_TRUE(Overlap(box, Box{12, 12, 2, 2}));    // inside
    EXPECT_TRUE(Overlap(Box{0, 0, 100, 100}, box));  // around it

    EXPECT_TRUE(Crosses({0, 15}, {40, 15}, box));   // straight through
    EXPECT_TRUE(Crosses({20, 0}, {20, 12}, box));   // into it from above
    EXPECT_FALSE(Crosses({20, 0}, {20, 10}, box));  // up to the top edge only
    EXPECT_FALSE(Crosses({0, 10}, {40, 10}, box));  // along the top edge
    EXPECT_FALSE(Crosses({0, 0}, {9, 30}, box));    // passing on the left
    EXPECT_TRUE(Crosses({0, 0}, {40, 30}, box));    // diagonally through
    EXPECT_FALSE(Crosses({0, 30}, {5, 0}, box));

    EXPECT_DOUBLE_EQ(LeaderEnd({0, 0}, box).x, 10);  // the near side's middle
    EXPECT_DOUBLE_EQ(LeaderEnd({0, 0}, box).y, 15);
    EXPECT_DOUBLE_EQ(LeaderEnd({50, 0}, box).x, 30);
    EXPECT_DOUBLE_EQ(LeaderEnd({12, 40}, box).x, 12);  // straight up to the bottom
    EXPECT_DOUBLE_EQ(LeaderEnd({12, 40}, box).y, 20);
    EXPECT_DOUBLE_EQ(LeaderEnd({12, 0}, box).y, 10);
}

constexpr double kRadius = 3.5;

// What the rule promises for every placed label, checked from outside.
void ExpectFreePlaces(const std::vector<LabelRequest>& requests,
                      const std::vector<std::optional<Box>>& places, const Box& area) {
    ASSERT_EQ(places.size(), requests.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!places[i]) continue;
        const Box& box = *places[i];
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(box.width, requests[i].width);
        EXPECT_DOUBLE_EQ(box.height, requests[i].height);
        EXPECT_GE(box.x, area.x);
        EXPECT_GE(box.y, area.y);
        EXPECT_LE(box.Right(), area.Right());
        EXPECT_LE(box.Bottom(), area.Bottom());
        const Spot end = LeaderEnd(requests[i].point, box);
        for (std::size_t j = 0; j < requests.size(); ++j) {
            const Spot p = requests[j].point;
            const Box mark{p.x - kRadius, p.y - kRadius, 2 * kRadius, 2 * kRadius};
            EXPECT_FALSE(Overlap(box, mark)) << "covers point " << j;
            if (j == i) continue;
            const bool around = std::fabs(p.x - requests[i].point.x) < kRadius &&
                                std::fabs(p.y - requests[i].point.y) < kRadius;
            EXPECT_FALSE(!around && Crosses(requests[i].point, end, mark))
                << "line through point " << j;
            if (!places[j]) continue;
            EXPECT_FALSE(Overlap(box, *places[j])) << "meets label " << j;
            EXPECT_FALSE(Crosses(requests[i].point, end, *places[j])) << "line through label " << j;
        }
    }
}

std::size_t Placed(const std::vector<std::optional<Box>>& places) {
    std::size_t count = 0;
    for (const auto& place : places) count += place.has_value();
    return count;
}

TEST(PlaceLabels, ALonePointGetsItsLabelJustOverItReachingOutward) {
    const Box area{0, 0, 400, 300};
    const std::vector<LabelRequest> right{{{300, 150}, 60, 12}};
    const auto places = PlaceLabels(right, 200, kRadius, area);
    ASSERT_TRUE(places[0]);
    EXPECT_LT(places[0]->Bottom(), 150 - kRadius);  // above, clear of the mark
    EXPECT_GT(places[0]->Bottom(), 150 - kRadius - 8);
    EXPECT_LT(places[0]->x, 300);  // the line runs straight up into it
    EXPECT_GT(places[0]->Right(), 350);

    const std::vector<LabelRequest> left{{{100, 150}, 60, 12}};
    const auto mirrored = PlaceLabels(left, 200, kRadius, area);
    ASSERT_TRUE(mirrored[0]);
    EXPECT_GT(mirrored[0]->Right(), 100);
    EXPECT_LT(mirrored[0]->x, 50);
}

TEST(PlaceLabels, ACrowdedDomeAndASteepSlopeAreLabelledWithoutOverlap) {
    const Box area{0, 0, 700, 380};
    struct Case {
        const char* what;
        std::vector<LabelRequest> requests;
    };
    std::vector<Case> cases(2);
    cases[0].what = "dome, 21 points 8 units apart";
    cases[1].what = "slope, 17 points 3 across and 5 up apart";
    for (int i = 0; i < 21; ++i) {
        const double x = 270 + 8.0 * i, dx = (x - 350) / 100;
        cases[0].requests.push_back({{x, 180 + 60 * dx * dx}, 80.0 + (i % 3) * 20, 15});
    }
    for (int i = 0; i < 17; ++i) {
        cases[1].requests.push_back({{100 + 3.0 * i, 370 - 5.0 * i}, 90, 15});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto places = PlaceLabels(c.requests, 350, kRadius, area);
        EXPECT_EQ(Placed(places), c.requests.size());
        ExpectFreePlaces(c.requests, places, area);
    }
}

TEST(PlaceLabels, LabelsWithoutRoomAreLeftOutAndTheRestStayFree) {
    // Forty points on top of each other in a small area: only so many fit.
    const Box area{0, 0, 200, 100};
    std::vector<LabelRequest> requests;
    for (int i = 0; i < 40; ++i) requests.push_back({{100 + 0.5 * (i % 4), 50}, 70, 15});
    const auto places = PlaceLabels(requests, 100, kRadius, area);
    EXPECT_GT(Placed(places), 0u);
    EXPECT_LT(Placed(places), requests.size());
    ExpectFreePlaces(requests, places, area);
}

}  // namespace
}  // namespace vorn
