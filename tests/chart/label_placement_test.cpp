// The no-overlap rule for the satellites' labels, on its own.

#include <gtest/gtest.h>

#include <algorithm>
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

double DistanceTo(Spot point, const Box& box) {
    const double dx = std::max({box.x - point.x, 0.0, point.x - box.Right()});
    const double dy = std::max({box.y - point.y, 0.0, point.y - box.Bottom()});
    return std::hypot(dx, dy);
}

// What the rule promises for every placed label, checked from outside.
void ExpectFreePlaces(const std::vector<LabelRequest>& requests,
                      const std::vector<std::optional<Box>>& places, const Box& area,
                      const std::vector<Box>& obstacles = {}) {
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
        for (const Box& obstacle : obstacles) {
            EXPECT_FALSE(Overlap(box, obstacle)) << "meets an obstacle";
            EXPECT_FALSE(Crosses(requests[i].point, end, obstacle)) << "line through an obstacle";
        }
        // Without a line it touches its point and stands nearer to it than
        // to any other.
        const bool touching = Touches(requests[i].point, box, kRadius);
        for (std::size_t j = 0; j < requests.size() && touching; ++j) {
            EXPECT_GE(DistanceTo(requests[j].point, box), DistanceTo(requests[i].point, box))
                << "nearer to point " << j;
        }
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

TEST(PlaceLabels, ACrowdedStretchReachesTheFreeSpaceWithLeaders) {
    // Nineteen points 7 apart on a gentle slope from the corner of an empty
    // area, where a label reaching outward has no room, each label far
    // wider than the gap between the points.
    const Box area{0, 0, 700, 380};
    std::vector<LabelRequest> requests;
    for (int i = 0; i < 19; ++i) {
        requests.push_back({{80 + 6.4 * i, 370 - 2.9 * i}, 80.0 + (i % 4) * 10, 12});
    }
    const auto places = PlaceLabels(requests, 350, kRadius, area);
    EXPECT_EQ(Placed(places), requests.size());
    ExpectFreePlaces(requests, places, area);
    std::size_t touching = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        touching += places[i] && Touches(requests[i].point, *places[i], kRadius);
    }
    EXPECT_LT(touching, requests.size()) << "most need a leader there";
}

TEST(PlaceLabels, ObstaclesAreKeptClearOfLabelsAndLines) {
    // The place just over the point is taken by another text, and a bar
    // across the area's width cuts off the space above it.
    const Box area{0, 0, 400, 300};
    const std::vector<LabelRequest> requests{{{200, 150}, 60, 12}, {{200, 250}, 60, 12}};
    const std::vector<Box> obstacles{{150, 120, 120, 20}, {0, 60, 400, 10}};
    const auto places = PlaceLabels(requests, 100, kRadius, area, obstacles);
    EXPECT_EQ(Placed(places), 2u);
    ExpectFreePlaces(requests, places, area, obstacles);
    ASSERT_TRUE(places[0]);
    EXPECT_GT(places[0]->y, 70) << "not beyond the bar";
}

TEST(PlaceLabels, ThousandsOfPointsOnAnArcKeepTheRule) {
    // More points than the area has room for labels: those placed are free
    // and the rest left out.
    const Box area{0, 0, 700, 380};
    std::vector<LabelRequest> requests;
    for (int i = 0; i < 1500; ++i) {
        const double t = i / 1500.0, x = 20 + 660 * t;
        requests.push_back({{x, 370 - 300 * 4 * t * (1 - t)}, 70, 12});
    }
    const auto places = PlaceLabels(requests, 350, kRadius, area);
    EXPECT_GT(Placed(places), 40u);
    EXPECT_LT(Placed(places), 600u);
    ExpectFreePlaces(requests, places, area);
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
