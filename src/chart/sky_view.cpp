#include "chart/sky_view.hpp"

#include <cmath>

#include "engine/look_angles.hpp"

namespace vorn {
namespace {

constexpr double kFullTurn = 360.0;
constexpr double kArcStep = 0.5;       // degrees of orbit longitude between samples
constexpr int kSamplesEachSide = 180;  // up to 90 degrees away (never visible beyond)

double Wrapped(double degrees) {
    double turned = std::fmod(degrees, kFullTurn);
    if (turned < 0) turned += kFullTurn;
    return turned >= kFullTurn ? 0.0 : turned;
}

// Where the elevation crosses 0 between a sample below the horizon and one
// above it, by straight interpolation of the azimuth across the short way.
ArcSample HorizonBetween(const ArcSample& below, const ArcSample& above) {
    const double t = below.elevation / (static_cast<double>(below.elevation) - above.elevation);
    double step = static_cast<double>(above.trueAzimuth) - below.trueAzimuth;
    if (step > kFullTurn / 2) step -= kFullTurn;
    if (step < -kFullTurn / 2) step += kFullTurn;
    return ArcSample{static_cast<float>(Wrapped(below.trueAzimuth + step * t)), 0.0f};
}

// The angles the table shows. Straight up or down there is no azimuth; the
// point stands on the meridian on the equator's side, where the chart's
// strip has its middle.
LookAngles TableAngles(const Site& site, float longitude) {
    const VectorLookAngles angles = ComputeTableLookAngles(site, longitude);
    const float meridian = site.latitude < 0 ? 0.0f : 180.0f;
    return LookAngles{angles.elevation, angles.azimuth.value_or(meridian + site.magneticVariation)};
}

}  // namespace

ChartView ViewOf(const ChartRequest& request) {
    if (request.view) return *request.view;
    return std::fabs(request.site.latitude) < kPolarLatitude ? ChartView::Polar : ChartView::Strip;
}

float TrueAzimuth(const Site& site, const LookAngles& angles) {
    return static_cast<float>(
        Wrapped(static_cast<double>(angles.azimuth) - site.magneticVariation));
}

SkyView ComputeSkyView(const Site& site, std::span<const ChartSlot> slots) {
    SkyView view;
    for (const ChartSlot& slot : slots) {
        const LookAngles angles = slot.angles.value_or(TableAngles(site, slot.orbitLongitude));
        view.satellites.push_back(SkyPoint{slot, angles, TrueAzimuth(site, angles)});
    }
    // The slot on the meridian is left out of the samples (a site on the
    // equator under it divides by zero), but the bearing a hair off it is the
    // same to well under a pixel.
    const LookAngles overhead = TableAngles(site, site.longitude + 0.25f * kArcStep);
    view.equatorBearing = TrueAzimuth(site, overhead);

    // East (smaller west longitude) to west, half a step off the meridian.
    bool previousSeen = false;
    ArcSample previous;
    for (int i = -kSamplesEachSide; i < kSamplesEachSide; ++i) {
        const double west = (i + 0.5) * kArcStep;
        const LookAngles angles = TableAngles(site, static_cast<float>(site.longitude + west));
        const ArcSample sample{TrueAzimuth(site, angles), angles.elevation};
        const bool seen = angles.elevation >= 0;
        if (i > -kSamplesEachSide && seen != previousSeen) {
            view.arc.push_back(seen ? HorizonBetween(previous, sample)
                                    : HorizonBetween(sample, previous));
        }
        if (seen) view.arc.push_back(sample);
        previousSeen = seen;
        previous = sample;
    }
    return view;
}

}  // namespace vorn
