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

// True when the label's box stands close enough to its point's mark to need
// no line: within the gap the placing leaves between the two.
bool Touches(Spot point, const Box& box, double markRadius);

// The rule. A place is free when its box lies inside `area`, meets no
// obstacle (the chart's other texts), no label already placed and no point's
// mark (a square of 2 * markRadius around it); when its line (to LeaderEnd)
// crosses no placed label and no other mark (but for those the point stands
// in); and when no placed label's line crosses it. A label touching its
// point has no line, and must not stand nearer to another point than to its
// own. The places of a label, nearest first:
// - touching its point: straight above, then straight below, its box
//   reaching away from `middle` (across, the arc's highest part), then
//   towards it; then beside, level, then higher or lower;
// - farther off, joined by a line, up to the whole area: straight above or
//   below first, then beside, then slanting.
// Labels are placed one by one, each at its first free place, those of the
// points farthest from `middle` first, with the places straight above
// reaching outward (at every height) preferred, then those below, then the
// same reaching inward: on a dome of points this steps the labels up towards
// the middle. Where that leaves some out, the nearest place first is tried,
// then both again with the most crowded points first, and the placing that
// labels most is kept; past 500 labels (more than a chart has room for) the
// first placing only. The first 64 labels still left out then try their line
// at every angle. A label that finds no free place is left out (nullopt); its
// point stays. The result is in the order of the requests. The marks and the
// boxes are kept in grids over the area, so each place is tried against its
// neighbours only.
std::vector<std::optional<Box>> PlaceLabels(std::span<const LabelRequest> requests, double middle,
                                            double markRadius, const Box& area,
                                            std::span<const Box> obstacles = {});

}  // namespace vorn
