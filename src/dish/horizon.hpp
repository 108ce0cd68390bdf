#pragma once
// What stands in the way: obstacles given as azimuth ranges and horizon
// profiles read from a file, and the clearance of a line of sight above them.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn {

// An obstacle over the true azimuths from `from` clockwise to `to` (a range
// that passes north has from > to; 0 to 360 is the whole circle), its top
// `elevation` degrees above the horizontal.
struct Obstacle {
    double from = 0.0;
    double to = 0.0;
    double elevation = 0.0;
};

// Why a text was not taken, for a message that names the option or file.
struct HorizonError {
    std::string why;
};

// Reads FROM-TO:ELEVATION, the elevation in degrees or as HEIGHT@DISTANCE,
// metres above the dish and away from it (12@30: a tree 12 m higher than
// the dish, 30 m away). Azimuths in 0 to 360, elevations in -90 to 90.
std::variant<Obstacle, HorizonError> ReadObstacle(std::string_view text);

// A horizon profile: points of azimuth and elevation, joined straight and
// round through north. Kept sorted by azimuth.
struct HorizonProfile {
    struct Point {
        double azimuth = 0.0;
        double elevation = 0.0;
    };
    std::vector<Point> points;
};

// A profile as solar-planning tools export it: a line per point, azimuth and
// elevation separated by blanks or a comma, in any order of azimuths; blank
// lines and lines starting with '#' are skipped. The error names the line.
std::variant<HorizonProfile, HorizonError> ReadHorizonProfile(std::string_view text);

// The horizon a site sees: the highest of its obstacles and profiles.
struct Horizon {
    std::vector<Obstacle> obstacles;
    std::vector<HorizonProfile> profiles;

    bool Empty() const { return obstacles.empty() && profiles.empty(); }
};

// The horizon's elevation at a true azimuth; nothing where neither an
// obstacle nor a profile rises there.
std::optional<double> HorizonElevation(const Horizon& horizon, double azimuth);

// The clearance of a satellite at `elevation` and true `azimuth`: how far it
// stands above the horizon there (the plain horizon where nothing rises),
// less half the beamwidth when a dish is given (0 otherwise). Negative:
// blocked.
double Clearance(const Horizon& horizon, double elevation, double azimuth, double halfBeamwidth);

}  // namespace vorn
