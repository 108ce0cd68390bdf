#include "chart/label_placement.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorn {
namespace {

constexpr double kGap = 3;  // between a point's mark and its label
// How many labels left out are tried again at every angle.
constexpr std::size_t kRetried = 64;
// Up to how many labels the other orders are tried where the first leaves
// some out; past it a chart has no room for most of them, and one will do.
constexpr std::size_t kEveryOrderUpTo = 500;

bool Inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

Box MarkBox(Spot point, double radius) {
    return Box{point.x - radius, point.y - radius, 2 * radius, 2 * radius};
}

}  // namespace

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// Liang-Barsky clipping: the part of the segment inside the box, if any, must
// have a length (a segment that only runs along an edge does not cross).
bool Crosses(Spot a, Spot b, const Box& box) {
    if (std::max(a.x, b.x) <= box.x || std::min(a.x, b.x) >= box.Right() ||
        std::max(a.y, b.y) <= box.y || std::min(a.y, b.y) >= box.Bottom()) {
        return false;
    }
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

bool Touches(Spot point, const Box& box, double markRadius) {
    const double dx = std::max({box.x - point.x, 0.0, point.x - box.Right()});
    const double dy = std::max({box.y - point.y, 0.0, point.y - box.Bottom()});
    return std::hypot(dx, dy) <= markRadius + kGap + 1e-6;
}

namespace {

double DistanceTo(Spot point, const Box& box) {
    const double dx = std::max({box.x - point.x, 0.0, point.x - box.Right()});
    const double dy = std::max({box.y - point.y, 0.0, point.y - box.Bottom()});
    return std::hypot(dx, dy);
}

// The cells of a grid over the area, `size` units square, that a segment
// passes through, in order (Amanatides and Woo's traversal); `visit` false
// stops it. Cells outside the grid are passed over.
template <class Visit>
bool Traverse(Spot a, Spot b, const Box& area, double size, int columns, int rows, Visit visit) {
    const double ax = (a.x - area.x) / size, ay = (a.y - area.y) / size;
    const double bx = (b.x - area.x) / size, by = (b.y - area.y) / size;
    int ix = static_cast<int>(std::floor(ax)), iy = static_cast<int>(std::floor(ay));
    const int jx = static_cast<int>(std::floor(bx)), jy = static_cast<int>(std::floor(by));
    const double dx = bx - ax, dy = by - ay;
    const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
    constexpr double kNever = 1e300;
    double nextX = dx != 0 ? ((ix + (dx > 0 ? 1 : 0)) - ax) / dx : kNever;
    double nextY = dy != 0 ? ((iy + (dy > 0 ? 1 : 0)) - ay) / dy : kNever;
    const double deltaX = dx != 0 ? std::fabs(1 / dx) : kNever;
    const double deltaY = dy != 0 ? std::fabs(1 / dy) : kNever;
    for (int left = std::abs(jx - ix) + std::abs(jy - iy) + 1; left > 0; --left) {
        if (ix >= 0 && iy >= 0 && ix < columns && iy < rows && !visit(ix, iy)) return false;
        if (nextX < nextY) {
            nextX += deltaX;
            ix += stepX;
        } else {
            nextY += deltaY;
            iy += stepY;
        }
    }
    return true;
}

// The points' marks on a grid of the area a unit square: a cell is set when
// any mark reaches into it, so a box or a line that meets no set cell meets
// no mark. With its sums, a box's cells are counted at once.
class MarkMask {
public:
    MarkMask(std::span<const LabelRequest> requests, double radius, const Box& area)
        : area_(area),
          columns_(static_cast<int>(std::ceil(area.width)) + 1),
          rows_(static_cast<int>(std::ceil(area.height)) + 1),
          set_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)),
          sums_(static_cast<std::size_t>(columns_ + 1) * static_cast<std::size_t>(rows_ + 1)) {
        for (const LabelRequest& request : requests) {
            const auto [x0, x1] =
                Span(request.point.x - radius, request.point.x + radius, area.x, columns_);
            const auto [y0, y1] =
                Span(request.point.y - radius, request.point.y + radius, area.y, rows_);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) set_[Index(x, y)] = 1;
            }
        }
        const auto width = static_cast<std::size_t>(columns_ + 1);
        for (int y = 0; y < rows_; ++y) {
            for (int x = 0; x < columns_; ++x) {
                const std::size_t at = static_cast<std::size_t>(y + 1) * width + x + 1;
                sums_[at] =
                    set_[Index(x, y)] + sums_[at - 1] + sums_[at - width] - sums_[at - width - 1];
            }
        }
    }

    bool Meets(const Box& box) const {
        const auto [x0, x1] = Span(box.x, box.Right(), area_.x, columns_);
        const auto [y0, y1] = Span(box.y, box.Bottom(), area_.y, rows_);
        if (x0 >= x1 || y0 >= y1) return false;
        const auto width = static_cast<std::size_t>(columns_ + 1);
        const auto at = [&](int x, int y) {
            return sums_[static_cast<std::size_t>(y) * width + x];
        };
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) > 0;
    }

    // Whether the segment meets a set cell outside the square `keep` about
    // its start (where the point's own mark is).
    bool Crossed(Spot a, Spot b, double keep) const {
        return !Traverse(a, b, area_, 1, columns_, rows_, [&](int x, int y) {
            const double left = area_.x + x, top = area_.y + y;
            const bool near = left >= a.x - keep && left + 1 <= a.x + keep && top >= a.y - keep &&
                              top + 1 <= a.y + keep;
            return near || set_[Index(x, y)] == 0;
        });
    }

private:
    // The cells from `from` to `to` reaches into, clipped to the grid.
    static std::pair<int, int> Span(double from, double to, double origin, int count) {
        const int first = std::max(0, static_cast<int>(std::floor(from - origin)));
        const int last = std::min(count, static_cast<int>(std::ceil(to - origin)));
        return {first, last};
    }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(x);
    }

    Box area_;
    int columns_, rows_;
    std::vector<unsigned char> set_;
    std::vector<int> sums_;
};

// Indices of things kept in the cells of a coarse grid over the area.
class Buckets {
public:
    static constexpr double kSize = 16;

    explicit Buckets(const Box& area)
        : area_(area),
          columns_(static_cast<int>(std::ceil(area.width / kSize)) + 1),
          rows_(static_cast<int>(std::ceil(area.height / kSize)) + 1),
          cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

    void AddBox(std::size_t id, const Box& box) {
        ForBox(box, [&](std::size_t cell) {
            cells_[cell].push_back(id);
            return true;
        });
    }
    void AddLine(std::size_t id, Spot a, Spot b) {
        Traverse(a, b, area_, kSize, columns_, rows_, [&](int x, int y) {
            cells_[Index(x, y)].push_back(id);
            return true;
        });
    }
    // `test` on the ids of each cell the box reaches into; false when a test failed.
    template <class Test>
    bool AllInBox(const Box& box, Test test) const {
        return ForBox(box, [&](std::size_t cell) {
            return std::all_of(cells_[cell].begin(), cells_[cell].end(), test);
        });
    }
    template <class Test>
    bool AllOnLine(Spot a, Spot b, Test test) const {
        return Traverse(a, b, area_, kSize, columns_, rows_, [&](int x, int y) {
            const std::vector<std::size_t>& cell = cells_[Index(x, y)];
            return std::all_of(cell.begin(), cell.end(), test);
        });
    }

private:
    // `visit` on the index of each cell the box reaches into, until false.
    template <class Visit>
    bool ForBox(const Box& box, Visit visit) const {
        const int x0 = std::max(0, static_cast<int>(std::floor((box.x - area_.x) / kSize)));
        const int y0 = std::max(0, static_cast<int>(std::floor((box.y - area_.y) / kSize)));
        const int x1 =
            std::min(columns_ - 1, static_cast<int>(std::floor((box.Right() - area_.x) / kSize)));
        const int y1 =
            std::min(rows_ - 1, static_cast<int>(std::floor((box.Bottom() - area_.y) / kSize)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (!visit(Index(x, y))) return false;
            }
        }
        return true;
    }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(x);
    }

    Box area_;
    int columns_, rows_;
    std::vector<std::vector<std::size_t>> cells_;
};

struct Candidate {
    Box box;
    bool touching = false;
    // Straight over or under the point: 0 above reaching outward, 1 below,
    // 2 and 3 the same reaching inward; 4 for the rest.
    int straight = 4;
};

// Every place a label may take, the nearest first; or `stacked`, those
// straight above reaching outward first, at every height, then those below,
// then the same reaching inward, then the rest, the nearest first. On a dome
// of points stacking steps the labels up towards the middle.
std::vector<Candidate> Candidates(const LabelRequest& request, double middle, double markRadius,
                                  const Box& area, bool stacked) {
    std::vector<Candidate> candidates;
    const Spot point = request.point;
    const double width = request.width, height = request.height;
    const double outward = point.x < middle ? -1 : 1;
    const double clear = markRadius + kGap;  // from the point to the nearest edge
    const auto add = [&](double x, double y, bool touching, int straight = 4) {
        const Box box{x, y, width, height};
        if (Inside(box, area)) candidates.push_back(Candidate{box, touching, straight});
    };
    // Straight over or under: `along` 0 puts the box's near end just past
    // the point, reaching to `side`; 1 puts its far end there. At the
    // area's edge the box is moved in as far as it still spans the point.
    const auto across = [&](double side, double along) {
        const double reach = along * (width - 2 * kGap);
        const double left = side > 0 ? point.x - kGap - reach : point.x + kGap - width + reach;
        const double lowest = std::max(area.x, point.x + kGap - width);
        const double highest = std::min(area.Right() - width, point.x - kGap);
        return lowest <= highest ? std::clamp(left, lowest, highest) : left;
    };
    const auto beside = [&](double side, double off) {
        return side > 0 ? point.x + clear + off : point.x - clear - off - width;
    };
    for (const double side : {outward, -outward}) {
        const int inward = side == outward ? 0 : 2;
        add(across(side, 0), point.y - clear - height, true, inward);
        add(across(side, 0), point.y + clear, true, inward + 1);
    }
    for (const double side : {outward, -outward}) add(beside(side, 0), point.y - height / 2, true);
    for (const double along : {0.5, 0.25, 0.75}) {
        for (const double side : {outward, -outward}) {
            add(across(side, along), point.y - clear - height, true);
            add(across(side, along), point.y + clear, true);
        }
    }
    const double slack = height / 2 - kGap;
    for (const double off : {slack / 2, slack}) {
        for (const double side : {outward, -outward}) {
            add(beside(side, 0), point.y - height / 2 - off, true);
            add(beside(side, 0), point.y - height / 2 + off, true);
        }
    }
    // Rings of places farther and farther off, finer near the point.
    const double farthest = std::hypot(area.width, area.height);
    for (double gap = 2; gap <= farthest; gap += gap < 48 ? 2 : gap < 120 ? 4 : 8) {
        for (const double side : {outward, -outward}) {
            const int inward = side == outward ? 0 : 2;
            add(across(side, 0), point.y - clear - gap - height, false, inward);
            add(across(side, 0), point.y + clear + gap, false, inward + 1);
        }
        for (const double side : {outward, -outward}) {
            add(beside(side, gap), point.y - height / 2, false);
        }
        for (const auto& [sideways, up] :
             {std::pair{1.0, 0.5}, {0.5, 1.0}, {1.0, 1.0}, {0.25, 1.0}, {0.1, 1.0}}) {
            for (const double side : {outward, -outward}) {
                add(beside(side, sideways * gap), point.y - height / 2 - up * gap, false);
                add(beside(side, sideways * gap), point.y - height / 2 + up * gap, false);
            }
        }
    }
    if (stacked) {
        // In the order of `straight`, each kind in its own order: a counting
        // sort, there being five kinds.
        std::vector<Candidate> sorted(candidates.size());
        std::size_t starts[6] = {};
        for (const Candidate& candidate : candidates) ++starts[candidate.straight + 1];
        for (int i = 1; i < 6; ++i) starts[i] += starts[i - 1];
        for (const Candidate& candidate : candidates) {
            sorted[starts[candidate.straight]++] = candidate;
        }
        candidates.swap(sorted);
    }
    return candidates;
}

// The places a label left out may still take: its line at every angle, five
// degrees apart, and at every length, the shortest first.
std::vector<Candidate> AllAround(const LabelRequest& request, double markRadius, const Box& area) {
    std::vector<Candidate> candidates;
    const Spot point = request.point;
    const double width = request.width, height = request.height;
    const double clear = markRadius + kGap;
    const double farthest = std::hypot(area.width, area.height);
    constexpr double kTurn = 2 * 3.141592653589793;
    for (double gap = 4; gap <= farthest; gap += 4) {
        for (int step = 0; step < 72; ++step) {
            const double angle = step * kTurn / 72;
            const Spot end{point.x + (clear + gap) * std::cos(angle),
                           point.y + (clear + gap) * std::sin(angle)};
            Box box{0, 0, width, height};
            if (end.x - point.x > 1) {
                box.x = end.x;
                box.y = end.y - height / 2;
            } else if (point.x - end.x > 1) {
                box.x = end.x - width;
                box.y = end.y - height / 2;
            } else {
                box.x = point.x - width / 2;
                box.y = end.y < point.y ? end.y - height : end.y;
            }
            if (Inside(box, area)) candidates.push_back(Candidate{box});
        }
    }
    return candidates;
}

}  // namespace

namespace {

// What every placing of one set of requests shares: the marks, in a mask
// and in the grid, and the orders the labels may be placed in.
struct Marks {
    Marks(std::span<const LabelRequest> requests, double middle, double markRadius, const Box& area)
        : mask(requests, markRadius, area), points(area), fromEnds(requests.size()) {
        for (std::size_t i = 0; i < requests.size(); ++i) {
            points.AddBox(i, MarkBox(requests[i].point, markRadius));
        }
        std::iota(fromEnds.begin(), fromEnds.end(), std::size_t{0});
        std::stable_sort(fromEnds.begin(), fromEnds.end(), [&](std::size_t a, std::size_t b) {
            return std::fabs(requests[a].point.x - middle) >
                   std::fabs(requests[b].point.x - middle);
        });
    }

    // The points with the most others near them first, then from the ends.
    std::vector<std::size_t> CrowdedFirst(std::span<const LabelRequest> requests) const {
        constexpr double kNear = 24;
        std::vector<std::size_t> crowd(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const Spot p = requests[i].point;
            points.AllInBox(Box{p.x - kNear, p.y - kNear, 2 * kNear, 2 * kNear},
                            [&](std::size_t id) {
                                const Spot q = requests[id].point;
                                crowd[i] += std::hypot(q.x - p.x, q.y - p.y) < kNear;
                                return true;
                            });
        }
        std::vector<std::size_t> order = fromEnds;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return crowd[a] > crowd[b]; });
        return order;
    }

    MarkMask mask;
    Buckets points;
    std::vector<std::size_t> fromEnds;
};

std::vector<std::optional<Box>> PlaceInTurn(std::span<const LabelRequest> requests, double middle,
                                            double markRadius, const Box& area,
                                            std::span<const Box> obstacles, const Marks& shared,
                                            std::span<const std::size_t> order, bool stacked) {
    const MarkMask& marks = shared.mask;
    const Buckets& points = shared.points;
    // The boxes in the way (the obstacles, then the labels placed) and the
    // lines to those placed.
    std::vector<Box> boxes(obstacles.begin(), obstacles.end());
    std::vector<std::pair<Spot, Spot>> lines;
    Buckets placedBoxes(area), placedLines(area);
    for (std::size_t i = 0; i < boxes.size(); ++i) placedBoxes.AddBox(i, boxes[i]);

    const auto free = [&](std::size_t self, const Candidate& candidate) {
        const Box& box = candidate.box;
        if (marks.Meets(box)) return false;
        if (!placedBoxes.AllInBox(box, [&](std::size_t id) { return !Overlap(box, boxes[id]); })) {
            return false;
        }
        if (!placedLines.AllInBox(box, [&](std::size_t id) {
                return !Crosses(lines[id].first, lines[id].second, box);
            })) {
            return false;
        }
        const Spot point = requests[self].point;
        if (candidate.touching) {
            // Read without a line, it is taken for the nearest point's.
            const double own = DistanceTo(point, box);
            const Box near{box.x - own, box.y - own, box.width + 2 * own, box.height + 2 * own};
            return points.AllInBox(near, [&](std::size_t id) {
                return id == self || DistanceTo(requests[id].point, box) >= own;
            });
        }
        const Spot end = LeaderEnd(point, box);
        const auto missed = [&](std::size_t id) {
            const Box mark = MarkBox(requests[id].point, markRadius);
            // A mark the point itself stands in (a slot given twice) cannot
            // be missed.
            const bool within = point.x > mark.x && point.x < mark.Right() && point.y > mark.y &&
                                point.y < mark.Bottom();
            return id == self || within || !Crosses(point, end, mark);
        };
        // The marks near the point one by one; beyond them a line must keep
        // off every cell a mark reaches into, clear of the marks by up to a
        // unit.
        if (!placedBoxes.AllOnLine(
                point, end, [&](std::size_t id) { return !Crosses(point, end, boxes[id]); })) {
            return false;
        }
        const double keep = 2 * markRadius + 1;
        if (marks.Crossed(point, end, keep)) return false;
        const Box around{point.x - keep, point.y - keep, 2 * keep, 2 * keep};
        return points.AllInBox(around, missed);
    };

    std::vector<std::optional<Box>> result(requests.size());
    const auto place = [&](std::size_t index, const std::vector<Candidate>& candidates) {
        for (const Candidate& candidate : candidates) {
            if (!free(index, candidate)) continue;
            result[index] = candidate.box;
            placedBoxes.AddBox(boxes.size(), candidate.box);
            boxes.push_back(candidate.box);
            if (!candidate.touching) {
                const Spot point = requests[index].point;
                placedLines.AddLine(lines.size(), point, LeaderEnd(point, candidate.box));
                lines.emplace_back(point, LeaderEnd(point, candidate.box));
            }
            return;
        }
    };
    for (const std::size_t index : order) {
        place(index, Candidates(requests[index], middle, markRadius, area, stacked));
    }
    // The first of those left out are tried once more at every angle: a
    // short crowded stretch can often reach the free space past it. Beyond
    // these few (a crowd of thousands) the chart has no room anyway.
    std::size_t retried = 0;
    for (const std::size_t index : order) {
        if (result[index]) continue;
        if (++retried > kRetried) break;
        place(index, AllAround(requests[index], markRadius, area));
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
                                            double markRadius, const Box& area,
                                            std::span<const Box> obstacles) {
    const Marks shared(requests, middle, markRadius, area);
    std::vector<std::optional<Box>> best;
    std::size_t most = 0;
    const auto keep = [&](std::vector<std::optional<Box>> places) {
        const std::size_t count = PlacedCount(places);
        if (best.empty() || count > most) {
            best = std::move(places);
            most = count;
        }
        return most == requests.size();
    };
    if (keep(PlaceInTurn(requests, middle, markRadius, area, obstacles, shared, shared.fromEnds,
                         true)) ||
        requests.size() > kEveryOrderUpTo ||
        keep(PlaceInTurn(requests, middle, markRadius, area, obstacles, shared, shared.fromEnds,
                         false))) {
        return best;
    }
    // Where some are left out, the most crowded placed first may fit them.
    const std::vector<std::size_t> crowded = shared.CrowdedFirst(requests);
    if (!keep(PlaceInTurn(requests, middle, markRadius, area, obstacles, shared, crowded, true))) {
        keep(PlaceInTurn(requests, middle, markRadius, area, obstacles, shared, crowded, false));
    }
    return best;
}

}  // namespace vorn
