/*
 * Turns obstacle and profile texts into azimuths and elevations, then answers how high the horizon
 * stands in a direction and how far a satellite clears it. The two readers check ranges and return
 * either a value or an error with its reason. The lookups rely on those checks: profile points
 * must be present, reduced below 360 and sorted before an elevation is interpolated. The highest
 * obstacle or profile at an azimuth is what the clearance is measured from.
 */
#include "dish/horizon.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "text/number_text.hpp"

namespace vorn {
namespace {

constexpr double kRadian = std::numbers::pi / 180.0;

// A whole text as a finite number, with no plus sign; nothing for anything
// else.
std::optional<double> Number(std::string_view text) {
    if (!text.empty() && text.front() == '+') return std::nullopt;
    return ParseDecimal(text);
}

std::optional<double> Azimuth(std::string_view text) {
    const auto value = Number(text);
    if (!value || *value < 0.0 || *value > 360.0) return std::nullopt;
    return value;
}

bool Covers(const Obstacle& obstacle, double azimuth) {
    // Tested before the reduction, which would turn 360 into 0 and leave a range holding due north
    // alone. Elsewhere that reduction is wanted: 350 to 360 becomes 350 to 0 and takes the branch
    // through north.
    if (obstacle.from == 0.0 && obstacle.to == 360.0) return true;
    const double from = std::fmod(obstacle.from, 360.0);
    const double to = std::fmod(obstacle.to, 360.0);
    const double at = std::fmod(azimuth, 360.0);
    if (from <= to) return at >= from && at <= to;
    return at >= from || at <= to;
}

// Interpolates between the points on either side of the azimuth. The points must be sorted and not
// empty, since front() is read without a check. With points 350 (elevation 10) and 10 (elevation
// 20), azimuth 355 lies 5 into a span of 20 and gives 12.5.
double ProfileElevation(const HorizonProfile& profile, double azimuth) {
    const auto& points = profile.points;
    if (points.size() == 1) return points.front().elevation;
    const double at = std::fmod(azimuth, 360.0);
    const auto after =
        std::find_if(points.begin(), points.end(),
                     [at](const HorizonProfile::Point& p) { return p.azimuth >= at; });
    // Between the last point and the first the profile runs on through north.
    const auto& next = after == points.end() ? points.front() : *after;
    const auto& last = after == points.begin() ? points.back() : *(after - 1);
    double span = next.azimuth - last.azimuth;
    double into = at - last.azimuth;
    // The span is zero or negative only when the pair is the last point and the first, so a full
    // turn is added. It is exactly zero when all points share one azimuth.
    if (span <= 0.0) span += 360.0;
    if (into < 0.0) into += 360.0;
    if (span == 360.0 && into == 0.0) return last.elevation;
    return last.elevation + (next.elevation - last.elevation) * into / span;
}

std::string LineError(std::size_t line, std::string_view why) {
    return "line " + std::to_string(line) + ": " + std::string(why);
}

}  // namespace

std::variant<Obstacle, HorizonError> ReadObstacle(std::string_view text) {
    const auto colon = text.find(':');
    // Searched only before the colon, so that the minus sign in 90-120:-2 is not taken for the
    // range's dash.
    const auto dash = text.substr(0, colon).find('-');
    if (colon == std::string_view::npos || dash == std::string_view::npos) {
        return HorizonError{"expected FROM-TO:ELEVATION or FROM-TO:HEIGHT@DISTANCE"};
    }
    const auto from = Azimuth(text.substr(0, dash));
    const auto to = Azimuth(text.substr(dash + 1, colon - dash - 1));
    if (!from || !to) return HorizonError{"the azimuths must be numbers from 0 to 360"};
    const std::string_view top = text.substr(colon + 1);
    const auto at = top.find('@');
    Obstacle obstacle{*from, *to, 0.0};
    if (at == std::string_view::npos) {
        const auto elevation = Number(top);
        if (!elevation || *elevation < -90.0 || *elevation > 90.0) {
            return HorizonError{"the elevation must be a number from -90 to 90"};
        }
        obstacle.elevation = *elevation;
    } else {
        const auto height = Number(top.substr(0, at));
        const auto distance = Number(top.substr(at + 1));
        if (!height || !distance || *distance <= 0.0) {
            return HorizonError{"HEIGHT@DISTANCE must be metres, the distance above 0"};
        }
        // With the distance above 0 the angle stays within -90 to 90, so it needs no range check.
        // 12@30 gives about 21.8 degrees; a negative height gives an angle below the horizontal.
        obstacle.elevation = std::atan2(*height, *distance) / kRadian;
    }
    return obstacle;
}

std::variant<HorizonProfile, HorizonError> ReadHorizonProfile(std::string_view text) {
    HorizonProfile profile;
    std::size_t number = 0;
    while (const auto taken = TakeLine(text)) {
        // Counted before blank lines and '#' lines are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        const std::string_view line = TrimBlanks(*taken);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> fields;
        for (std::size_t at = 0; at < line.size();) {
            // At the last field find_first_of gives npos; the minimum cuts it to the line's end,
            // and the step past it ends the loop. Empty pieces between neighbouring separators are
            // dropped.
            const auto next = std::min(line.find_first_of(" \t,", at), line.size());
            if (next > at) fields.push_back(line.substr(at, next - at));
            at = next + 1;
        }
        // Because empty pieces are dropped, 10,,5 would also split into two fields; counting the
        // commas refuses it.
        if (fields.size() != 2 || std::count(line.begin(), line.end(), ',') > 1) {
            return HorizonError{LineError(number, "expected an azimuth and an elevation")};
        }
        const std::string_view left = fields[0];
        const std::string_view right = fields[1];
        const auto azimuth = Azimuth(left);
        const auto elevation = Number(right);
        if (!azimuth) {
            return HorizonError{LineError(number, "the azimuth must be a number from 0 to 360")};
        }
        if (!elevation || *elevation < -90.0 || *elevation > 90.0) {
            return HorizonError{LineError(number, "the elevation must be a number from -90 to 90")};
        }
        profile.points.push_back({std::fmod(*azimuth, 360.0), *elevation});
    }
    if (profile.points.empty()) return HorizonError{"no points"};
    // Stable, so points at the same azimuth keep their order in the text. They form a step: the
    // line from lower azimuths ends at the first of them, and the line onwards starts from the
    // last.
    std::stable_sort(profile.points.begin(), profile.points.end(),
                     [](const auto& a, const auto& b) { return a.azimuth < b.azimuth; });
    return profile;
}

std::optional<double> HorizonElevation(const Horizon& horizon, double azimuth) {
    // Starts empty rather than at 0, so a horizon wholly below the horizontal keeps its negative
    // elevation.
    std::optional<double> highest;
    const auto raise = [&highest](double elevation) {
        if (!highest || elevation > *highest) highest = elevation;
    };
    for (const auto& obstacle : horizon.obstacles) {
        if (Covers(obstacle, azimuth)) raise(obstacle.elevation);
    }
    for (const auto& profile : horizon.profiles) raise(ProfileElevation(profile, azimuth));
    return highest;
}

double Clearance(const Horizon& horizon, double elevation, double azimuth, double halfBeamwidth) {
    const double clearance =
        elevation - HorizonElevation(horizon, azimuth).value_or(0.0) - halfBeamwidth;
    return clearance == 0.0 ? 0.0 : clearance;
}

}  // namespace vorn
