#pragma once
// Where each satellite's label goes so that no two labels overlap. Pure
// geometry on boxes, independent of any drawing library.

#include <optional>
#include <span>
#include <vector>

namespace vorn {

struct Spot {
    double x = 0;
    double y = 0;  // downwards, as on the page
};

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
};

// True when the insides of the two boxes meet (boxes that only touch do not).
bool Overlap(const Box& a, const Box& b);

// True when the segment from `a` to `b` passes through the inside of `box`.
bool Crosses(Spot a, Spot b, const Box& box);

// Where the line from a point to its label meets the label: the middle of the
// box's side that faces the point.
Spot LeaderEnd(Spot point, const Box& box);

struct LabelRequest {
    Spot point;    // the satellite's mark
    double width;  // the label's box
    double height;
};

// The rule. A label stands straight above or below its point, joined to it by
// a vertical line, its box reaching away from `middle` (the arc's highest
// part) or towards it; or beside its point, higher, lower or level, up to
// 120 units off sideways, joined by a slanting line. Labels are placed one by
// one, those of the points farthest from `middle` (across) first, each at the
// first free place in an order of preference. A place is free when its box
// lies inside `area`, meets no label already placed and no point's mark (a
// square of 2 * markRadius around it), the line from its point to it
// (LeaderEnd) crosses no placed label and no other mark (but for those
// the point stands in), and no placed
// label's line crosses it. Two orders are tried:
// - stacked: straight above reaching outward, nearest first; straight below;
//   the same reaching inward; then beside, shortest line first. On a dome of
//   points this stacks the labels in steps rising towards the middle.
// - nearest: the shortest line first, whatever the kind; for a steep stretch
//   of the arc, where lines straight up or down would meet the other points.
// The stacked placing is kept unless the nearest one labels more points. A
// label that finds no free place is left out (nullopt); its point stays. The
// result is in the order of the requests.
std::vector<std::optional<Box>> PlaceLabels(std::span<const LabelRequest> requests, double middle,
                                            double markRadius, const Box& area);

}  // namespace vorn
