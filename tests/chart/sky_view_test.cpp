// The chart's angles come from the engine: each satellite as the table has
// it, the arc through them down to the horizon.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/sky_view.hpp"
#include "engine/catalogue.hpp"
#include "engine/look_angles.hpp"

namespace vorn {
namespace {

std::vector<ChartSlot> CatalogueSlots() {
    std::vector<ChartSlot> slots;
    for (const CatalogueEntry& entry : Catalogue()) {
        slots.push_back(ChartSlot{std::string(entry.name), entry.orbitLongitude});
    }
    return slots;
}

// The signed difference a - b in degrees, the short way round.
double Apart(double a, double b) { return std::remainder(a - b, 360.0); }

// The arc's elevation at a true azimuth, by straight lines between samples.
std::optional<double> ArcElevationAt(const SkyView& view, double azimuth) {
    for (std::size_t i = 1; i < view.arc.size(); ++i) {
        const double a = Apart(view.arc[i - 1].trueAzimuth, azimuth);
        const double b = Apart(view.arc[i].trueAzimuth, azimuth);
        if ((a <= 0) == (b <= 0) || a == b) continue;
        const double t = a / (a - b);
        return view.arc[i - 1].elevation + t * (view.arc[i].elevation - view.arc[i - 1].elevation);
    }
    return std::nullopt;
}

TEST(SkyView, SatellitesAreTheTablesAnglesAndTheArcRunsThroughThem) {
    const Site sites[] = {
        {"Pittsburgh", 40.5f, 79.916664f, 6.5f},
        {"Anchorage", 61.2f, 149.9f, -15.0f},
        {"Rio de Janeiro", -22.9f, 43.2f, 23.0f},
        {"Quito", -0.25f, 78.5f, 0.0f},
    };
    for (const Site& site : sites) {
        SCOPED_TRACE(site.city);
        const std::vector<ChartSlot> slots = CatalogueSlots();
        const SkyView view = ComputeSkyView(site, slots);
        ASSERT_EQ(view.satellites.size(), slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const SkyPoint& point = view.satellites[i];
            const LookAngles table = ComputeLookAngles(site, slots[i].orbitLongitude);
            EXPECT_EQ(point.slot.name, slots[i].name);
            EXPECT_EQ(point.angles.elevation, table.elevation);
            EXPECT_EQ(point.angles.azimuth, table.azimuth);
            EXPECT_NEAR(Apart(point.trueAzimuth + site.magneticVariation, table.azimuth), 0, 1e-4);
            EXPECT_GE(point.trueAzimuth, 0);
            EXPECT_LT(point.trueAzimuth, 360);
            if (point.angles.elevation < 0.5) continue;
            const auto onArc = ArcElevationAt(view, point.trueAzimuth);
            ASSERT_TRUE(onArc) << point.slot.name;
            EXPECT_NEAR(*onArc, point.angles.elevation, 0.05) << point.slot.name;
        }
        // From horizon to horizon, never below it.
        ASSERT_GE(view.arc.size(), 100u);
        EXPECT_NEAR(view.arc.front().elevation, 0, 1e-6);
        EXPECT_NEAR(view.arc.back().elevation, 0, 1e-6);
        for (const ArcSample& sample : view.arc) EXPECT_GE(sample.elevation, 0);
        // The arc stands highest on the site's meridian, towards the equator
        // (near the equator it passes close to the zenith, where any
        // azimuth is near).
        if (std::fabs(site.latitude) < 5) continue;
        const auto highest =
            std::max_element(view.arc.begin(), view.arc.end(),
                             [](auto& a, auto& b) { return a.elevation < b.elevation; });
        EXPECT_NEAR(Apart(highest->trueAzimuth, view.equatorBearing), 0, 1.0);
    }
}

TEST(SkyView, OnTheEquatorTheAnglesComeFromTheVectorForm) {
    // The engine's arithmetic divides by zero at latitude 0; the chart has
    // the table's figures there, a slot straight overhead on the meridian.
    const Site site{"Equator", 0.0f, 97.0f, 3.0f};
    const std::vector<ChartSlot> slots = {{"OVER", 97.0f}, {"EAST", 60.0f}, {"WEST", 130.0f}};
    const SkyView view = ComputeSkyView(site, slots);
    ASSERT_EQ(view.satellites.size(), 3u);
    EXPECT_NEAR(view.satellites[0].angles.elevation, 90, 1e-3);
    EXPECT_NEAR(view.satellites[0].trueAzimuth, 180, 1e-3);
    for (std::size_t i = 1; i < 3; ++i) {
        const VectorLookAngles table = ComputeVectorLookAngles(site, slots[i].orbitLongitude);
        ASSERT_TRUE(table.azimuth);
        EXPECT_EQ(view.satellites[i].angles.elevation, table.elevation);
        EXPECT_EQ(view.satellites[i].angles.azimuth, *table.azimuth);
    }
    EXPECT_NEAR(view.satellites[1].trueAzimuth, 90, 1e-3);   // due east
    EXPECT_NEAR(view.satellites[2].trueAzimuth, 270, 1e-3);  // due west
    ASSERT_GE(view.arc.size(), 100u);
    EXPECT_GT(std::max_element(view.arc.begin(), view.arc.end(),
                               [](auto& a, auto& b) { return a.elevation < b.elevation; })
                  ->elevation,
              89);
}

TEST(SkyView, FromNearThePoleNoArcIsVisible) {
    const Site site{"Alert", 82.5f, 62.3f, 0.0f};
    const std::vector<ChartSlot> slots = {{"ANY", 62.3f}};
    const SkyView view = ComputeSkyView(site, slots);
    EXPECT_TRUE(view.arc.empty());
    ASSERT_EQ(view.satellites.size(), 1u);
    EXPECT_LT(view.satellites[0].angles.elevation, 0);
}

}  // namespace
}  // namespace vorn
