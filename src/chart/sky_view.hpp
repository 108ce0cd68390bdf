#pragma once
// What the sky chart shows, in angles: each slot of the run and the visible
// part of the geostationary arc, seen from the site with the engine's own
// look angles.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/site.hpp"

namespace vorn {

// A direction in the sky: a sample of the arc or of a satellite's track.
struct ArcSample {
    float trueAzimuth = 0;  // in [0, 360)
    float elevation = 0;    // the arc's: 0 at the two ends, positive between
};

// One satellite of the run: whatever list the run uses (the catalogue, or
// slots given for the run), in the run's order.
struct ChartSlot {
    std::string name;
    float orbitLongitude = 0.0f;  // degrees west of Greenwich
    // A satellite from element sets: the angles the table shows (variation
    // included), which its point takes in place of those of a fixed slot at
    // its longitude, and its track over the day, drawn through the point.
    std::optional<LookAngles> angles = std::nullopt;
    std::vector<ArcSample> track = {};
};

// How the sky is drawn: a strip of azimuth across and elevation up, or the
// polar view trackers use (the zenith at the centre, the horizon as the rim).
enum class ChartView { Strip, Polar };

// Within this many degrees of the equator the arc passes too near the zenith
// for the strip, and the polar view is the one drawn unless another is asked.
inline constexpr double kPolarLatitude = 15;

// The sun seen from the site at one moment.
struct ChartSunPoint {
    double trueAzimuth = 0;
    double elevation = 0;
};

// Everything the chart is drawn from. `variationSource` names where the
// variation came from when it was not typed (a magnetic model and its date);
// the title shows it.
struct ChartRequest {
    Site site;
    std::vector<ChartSlot> slots;
    std::optional<std::string> variationSource;
    std::optional<ChartView> view;  // none asked: by the site's latitude
    // What stands between the signal and the dish, each empty when not
    // asked: the horizon's elevation at every whole true azimuth from 0 to
    // 359, shaded; whether each slot (by its index) is blocked by it, greyed;
    // and the sun's path (true azimuths and elevations through a day), drawn
    // where it is above the horizon.
    std::vector<double> horizon;
    std::vector<bool> blocked;
    std::vector<ChartSunPoint> sunPath;
    // Called just before the file is made; what it gives is kept until the
    // file is renamed or removed (the caller's hold on the signals that end
    // the run), so the work before runs with those signals free.
    std::function<std::shared_ptr<void>()> holdEndings;
};

// The view asked for, else the polar one near the equator and the strip
// elsewhere.
ChartView ViewOf(const ChartRequest& request);

struct SkyPoint {
    ChartSlot slot;
    LookAngles angles;      // as the table shows them (variation included)
    float trueAzimuth = 0;  // the azimuth less the variation, in [0, 360)
};

struct SkyView {
    std::vector<SkyPoint> satellites;  // every slot, in the run's order
    std::vector<ArcSample> arc;        // east to west along the orbit; empty if none is visible
    // The true azimuth of the arc's slot on the site's own meridian: where the
    // arc stands highest (south of a northern site, north of a southern one).
    float equatorBearing = 180;
};

// The true azimuth of an angle from the engine: the variation taken off
// again, in [0, 360).
float TrueAzimuth(const Site& site, const LookAngles& angles);

// The angles are the table's: the engine's, and where its arithmetic divides
// by zero (a site on the equator, a slot at the zenith or the antipode) those
// of ComputeVectorLookAngles; a satellite straight overhead stands on the
// meridian on the equator's side. Ends the run through FailRun on the
// engine's other faults, as the table does; the arc is sampled half a degree apart between slots 90
// degrees east and west of the site, never on the site's meridian itself, and ends where the
// elevation crosses 0.
SkyView ComputeSkyView(const Site& site, std::span<const ChartSlot> slots);

}  // namespace vorn
