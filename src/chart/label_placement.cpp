#include "chart/label_placement.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorn {
namespace {

constexpr double kGap = 3;   // between a point's mark and its label
constexpr double kStep = 1;  // between the heights tried
// How far sideways a label beside its point may stand off, and in what steps.
constexpr double kMaxReach = 120;
constexpr double kReachStep = 10;

bool Inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

Box MarkBox(Spot point, double radius) {
    return Box{point.x - radius, point.y - radius, 2 * radius, 2 * radius};
}

struct Placed {
    Box box;
    Spot point;
};

}  // namespace

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// Liang-Barsky clipping: the part of the segment inside the box, if any, must
// have a length (a segment that only runs along an edge does not cross).
bool Crosses(Spot a, Spot b, const Box& box) {
    double low = 0, high = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.x, box.Right() - a.x, a.y - box.y, box.Bottom() - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            low = std::max(low, t);
        } else {
            high = std::min(high, t);
        }
    }
    return high - low > 1e-9;
}

Spot LeaderEnd(Spot point, const Box& box) {
    const double middle = box.y + box.height / 2;
    if (point.x <= box.x) return Spot{box.x, middle};
    if (point.x >= box.Right()) return Spot{box.Right(), middle};
    return Spot{point.x, point.y < box.y ? box.y : box.Bottom()};
}

namespace {

struct Candidate {
    Box box;
    bool beside = false;  // else straight over or under the point
    bool inward = false;  // reaching towards the middle
    bool below = false;   // under the point (for those straight over or under)
    double shift = 0;     // how far from the nearest place of its kind
    double length = 0;    // of the line from the point to the label
};

// Every place a label may take in `area`.
std::vector<Candidate> Candidates(const LabelRequest& request, double middle, double markRadius,
                                  const Box& area) {
    std::vector<Candidate> candidates;
    const Spot point = request.point;
    const double outward = point.x < middle ? -1 : 1;
    const double clear = markRadius + kGap;  // from the point to the nearest edge
    const auto add = [&](Candidate candidate) {
        if (!Inside(candidate.box, area)) return;
        const Spot end = LeaderEnd(point, candidate.box);
        candidate.length = std::hypot(end.x - point.x, end.y - point.y);
        candidates.push_back(candidate);
    };
    const double width = request.width, height = request.height;
    for (double shift = 0; shift <= area.height; shift += kStep) {
        for (const double side : {outward, -outward}) {
            const bool inward = side != outward;
            // Straight over or under: the box's near end just past the point.
            const double left = side > 0 ? point.x - kGap : point.x + kGap - width;
            add({Box{left, point.y - clear - shift - height, width, height}, false, inward, false,
                 shift});
            add({Box{left, point.y + clear + shift, width, height}, false, inward, true, shift});
            // Beside, higher or lower, standing off sideways.
            for (double reach = 0; reach <= kMaxReach; reach += kReachStep) {
                const double beside =
                    side > 0 ? point.x + clear + reach : point.x - clear - reach - width;
                add({Box{beside, point.y - shift - height / 2, width, height}, true, inward});
                if (shift == 0) continue;
                add({Box{beside, point.y + shift - height / 2, width, height}, true, inward});
            }
        }
    }
    return candidates;
}

bool Stacked(const Candidate& a, const Candidate& b) {
    if (a.beside != b.beside) return !a.beside;
    if (a.beside) {
        if (a.length != b.length) return a.length < b.length;
        return !a.inward && b.inward;
    }
    if (a.inward != b.inward) return !a.inward;
    if (a.below != b.below) return !a.below;
    return a.shift < b.shift;
}

bool Nearest(const Candidate& a, const Candidate& b) {
    if (a.length != b.length) return a.length < b.length;
    if (a.beside != b.beside) return !a.beside;
    return !a.inward && b.inward;
}

using Preference = bool (*)(const Candidate&, const Candidate&);

std::vector<std::optional<Box>> PlaceInTurn(std::span<const LabelRequest> requests, double middle,
                                            double markRadius, const Box& area,
                                            Preference preference) {
    std::vector<std::size_t> order(requests.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::fabs(requests[a].point.x - middle) > std::fabs(requests[b].point.x - middle);
    });

    std::vector<std::optional<Box>> result(requests.size());
    std::vector<Placed> placed;
    const auto free = [&](std::size_t self, const Box& box) {
        const Spot point = requests[self].point;
        const Spot end = LeaderEnd(point, box);
        for (const Placed& other : placed) {
            if (Overlap(box, other.box) || Crosses(point, end, other.box)) return false;
            if (Crosses(other.point, LeaderEnd(other.point, other.box), box)) return false;
        }
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const Box mark = MarkBox(requests[i].point, markRadius);
            if (Overlap(box, mark)) return false;
            // A mark the point itself stands in (a slot given twice) cannot
            // be missed.
            const bool around = point.x > mark.x && point.x < mark.Right() && point.y > mark.y &&
                                point.y < mark.Bottom();
            if (i != self && !around && Crosses(point, end, mark)) return false;
        }
        return true;
    };
    for (const std::size_t index : order) {
        std::vector<Candidate> candidates = Candidates(requests[index], middle, markRadius, area);
        std::stable_sort(candidates.begin(), candidates.end(), preference);
        for (const Candidate& candidate : candidates) {
            if (!free(index, candidate.box)) continue;
            result[index] = candidate.box;
            placed.push_back(Placed{candidate.box, requests[index].point});
            break;
        }
    }
    return result;
}

std::size_t PlacedCount(const std::vector<std::optional<Box>>& places) {
    return static_cast<std::size_t>(
        std::count_if(places.begin(), places.end(),
                      [](const std::optional<Box>& box) { return box.has_value(); }));
}

}  // namespace

std::vector<std::optional<Box>> PlaceLabels(std::span<const LabelRequest> requests, double middle,
                                            double markRadius, const Box& area) {
    auto stacked = PlaceInTurn(requests, middle, markRadius, area, Stacked);
    if (PlacedCount(stacked) == requests.size()) return stacked;
    auto nearest = PlaceInTurn(requests, middle, markRadius, area, Nearest);
    return PlacedCount(nearest) > PlacedCount(stacked) ? nearest : stacked;
}

}  // namespace vorn
