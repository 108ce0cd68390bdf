#include "engine/lnb_skew.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "engine/catalogue.hpp"
#include "support/pittsburgh.hpp"

namespace vorn {
namespace {

// An independent computation, in Earth-centred coordinates (x to Greenwich,
// z to the north pole, longitudes east positive here), of the angle through
// which an LNB lying along the site's horizontal must be turned, clockwise as
// seen from behind the dish, to lie along the satellite's horizontal
// polarisation projected onto the plane facing the line of sight.
using Vec = std::array<double, 3>;

Vec Minus(Vec a, Vec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Times(double k, Vec a) { return {k * a[0], k * a[1], k * a[2]}; }
Vec Plus(Vec a, Vec b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
double Dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(Vec a, Vec b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec Unit(Vec a) { return Times(1.0 / std::sqrt(Dot(a, a)), a); }
double Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Rodrigues: v turned by angle about the unit axis, right-handed, which is
// clockwise for an eye looking along the axis.
Vec Turned(Vec v, Vec axis, double angle) {
    return Plus(Plus(Times(std::cos(angle), v), Times(std::sin(angle), Cross(axis, v))),
                Times(Dot(axis, v) * (1.0 - std::cos(angle)), axis));
}

struct Reference {
    double skew;     // degrees, in (-90, 90]
    double residue;  // |sine| of the angle left between the turned LNB and the polarisation
};

Reference ProjectedSkew(double latitude, double siteWest, double satelliteWest) {
    const double phi = Rad(latitude), lambda = Rad(-siteWest), slot = Rad(-satelliteWest);
    const Vec up{std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
    const Vec site = Times(kEarthRadiusKm, up);
    const Vec satellite{kGeostationaryRadiusKm * std::cos(slot),
                        kGeostationaryRadiusKm * std::sin(slot), 0.0};
    const Vec polarisation = Unit(Cross({0.0, 0.0, 1.0}, satellite));  // along the orbit
    const Vec sight = Unit(Minus(satellite, site));
    const Vec projected = Minus(polarisation, Times(Dot(polarisation, sight), sight));
    const Vec horizontal = Unit(Cross(sight, up));  // the site's horizontal, facing the sight
    double angle = std::atan2(Dot(Cross(horizontal, projected), sight), Dot(horizontal, projected));
    const Vec lnb = Turned(horizontal, sight, angle);
    const double residue = std::sqrt(Dot(Cross(lnb, Unit(projected)), Cross(lnb, Unit(projected))));
    angle *= 180.0 / std::numbers::pi;
    if (angle > 90.0) angle -= 180.0;
    if (angle <= -90.0) angle += 180.0;
    return {angle, residue};
}

float Skew(float latitude, float siteWest, float satelliteWest) {
    Site site;
    site.latitude = latitude;
    site.longitude = siteWest;
    return LnbSkew(site, satelliteWest);
}

TEST(LnbSkewTest, AgreesWithTheProjectionOverAGridOfSitesAndSlots) {
    int compared = 0;
    for (double latitude = -75.0; latitude <= 75.0; latitude += 2.5) {
        if (latitude == 0.0) continue;
        for (const double siteWest : {0.0, 45.5, 79.9166667, 120.25, 170.0, -100.0}) {
            for (double offset = -80.0; offset <= 80.0; offset += 4.0) {
                const double satelliteWest = siteWest + offset;
                const Reference reference = ProjectedSkew(latitude, siteWest, satelliteWest);
                ASSERT_LT(reference.residue, 1e-9) << "the reference turns the wrong way";
                const float skew = Skew(static_cast<float>(latitude), static_cast<float>(siteWest),
                                        static_cast<float>(satelliteWest));
                EXPECT_GT(skew, -90.0f);
                EXPECT_LE(skew, 90.0f);
                // A polarisation has no sense: compare modulo a half turn.
                EXPECT_NEAR(std::remainder(skew - reference.skew, 180.0), 0.0, 0.01)
                    << "latitude " << latitude << ", site " << siteWest << " W, slot "
                    << satelliteWest << " W: " << skew << " against " << reference.skew;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 60 * 6 * 41);
    for (const CatalogueEntry& entry : Catalogue()) {
        const Site site = Pittsburgh();
        EXPECT_NEAR(LnbSkew(site, entry.orbitLongitude),
                    ProjectedSkew(site.latitude, site.longitude, entry.orbitLongitude).skew, 0.01)
            << entry.name;
    }
}

TEST(LnbSkewTest, WestIsClockwiseInTheNorthAndTheShortcutIsOff) {
    // 60 degrees of longitude apart at latitude 40.5: the shortcut
    // atan(sin dL / tan latitude) gives 45.40.
    const float west = Skew(40.5f, 80.0f, 140.0f);
    EXPECT_NEAR(west, 45.09, 0.005);
    const double shortcut =
        std::atan(std::sin(Rad(60.0)) / std::tan(Rad(40.5))) * 180.0 / std::numbers::pi;
    EXPECT_NEAR(shortcut, 45.40, 0.005);
    EXPECT_GT(shortcut - west, 0.3);

    EXPECT_EQ(Skew(40.5f, 80.0f, 20.0f), -west) << "east mirrors west";
    EXPECT_EQ(Skew(-40.5f, 80.0f, 140.0f), -west) << "south mirrors north";
    for (const float latitude : {40.5f, -33.0f, 70.0f}) {
        EXPECT_EQ(Skew(latitude, 80.0f, 80.0f), 0.0f) << "on the site's meridian";
        EXPECT_FALSE(std::signbit(Skew(latitude, 80.0f, 80.0f)));
    }
    // From Pittsburgh: the eastmost slot turns the LNB anticlockwise, the
    // westmost clockwise; the magnetic variation plays no part.
    Site site = Pittsburgh();
    EXPECT_LT(LnbSkew(site, 69.0f), 0.0f);
    EXPECT_GT(LnbSkew(site, 128.0f), 0.0f);
    const float before = LnbSkew(site, 128.0f);
    site.magneticVariation = -20.0f;
    EXPECT_EQ(LnbSkew(site, 128.0f), before);
}

}  // namespace
}  // namespace vorn
