/*
 * Evaluates the model's spherical harmonic series at one place and time, and holds the calendar
 * arithmetic that turns a date into a decimal year. The geodetic position is made geocentric, the
 * Legendre table is filled for that colatitude, each coefficient is carried from the epoch to the
 * date, and the summed field is turned back to the local vertical. A caller that needs the date
 * within the span asks InMagneticModelSpan first.
 */
#include "engine/magnetic_model.hpp"

#include <array>
#include <cmath>

#include "engine/magnetic_coefficients.hpp"

namespace vorn {

namespace {

constexpr double kPi = 3.141592653589793;
// WGS-84: semi-major axis in km and flattening.
constexpr double kEquatorialRadius = 6378.137;
constexpr double kFlattening = 1.0 / 298.257223563;
// The model's reference radius, km.
constexpr double kReferenceRadius = 6371.2;
// Sizes the Legendre tables, which each term's n and m index directly, so no coefficient may have
// a higher degree.
constexpr int kMaxDegree = 12;
constexpr int kSpanYears = 5;
constexpr double kBlackout = 2000.0;
constexpr double kCaution = 6000.0;

double Radians(double degrees) { return degrees * kPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kPi; }

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be in 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

int EpochYear() { return static_cast<int>(WorldMagneticModel2025().epoch); }

// Schmidt semi-normalised associated Legendre functions of cos(theta), theta
// being the geocentric colatitude, and their derivatives by theta.
struct Legendre {
    // Indexed [n][m]; entries with m above n stay zero, and the recursion reads some of them.
    std::array<std::array<double, kMaxDegree + 1>, kMaxDegree + 1> p{};
    std::array<std::array<double, kMaxDegree + 1>, kMaxDegree + 1> dp{};
};

Legendre LegendreFunctions(double cosTheta, double sinTheta) {
    Legendre l;
    l.p[0][0] = 1.0;
    for (int n = 1; n <= kMaxDegree; ++n) {
        const auto un = static_cast<std::size_t>(n);
        // The sectoral term from the one below it (P(1,1) = sin theta).
        const double k = n == 1 ? 1.0 : std::sqrt((2.0 * n - 1.0) / (2.0 * n));
        // The general root would give sqrt(1/2) for n = 1, hence the separate factor of 1; for n =
        // 2 it is sqrt(3/4).
        l.p[un][un] = k * sinTheta * l.p[un - 1][un - 1];
        l.dp[un][un] = k * (cosTheta * l.p[un - 1][un - 1] + sinTheta * l.dp[un - 1][un - 1]);
        // The others by degree, from the two degrees below.
        for (int m = 0; m < n; ++m) {
            const auto um = static_cast<std::size_t>(m);
            const double root = std::sqrt(static_cast<double>(n * n - m * m));
            // Zero when m = n - 1, so the term two degrees below drops out: P(2,1) is 3 cos(theta)
            // P(1,1) / sqrt(3).
            const double back = std::sqrt(static_cast<double>((n - 1) * (n - 1) - m * m));
            // For n = 1 there is no such degree, and un - 2 would wrap round.
            const double p2 = n >= 2 ? l.p[un - 2][um] : 0.0;
            const double dp2 = n >= 2 ? l.dp[un - 2][um] : 0.0;
            l.p[un][um] = ((2.0 * n - 1.0) * cosTheta * l.p[un - 1][um] - back * p2) / root;
            l.dp[un][um] =
                ((2.0 * n - 1.0) * (cosTheta * l.dp[un - 1][um] - sinTheta * l.p[un - 1][um]) -
                 back * dp2) /
                root;
        }
    }
    return l;
}

}  // namespace

// The month is tested before DaysInMonth uses it; the && order matters.
bool IsCalendarDate(CalendarDate date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// 1 March 2028 is day 31 + 29 + 1 = 61 of a leap year, giving 2028 + 60/366, about 2028.164.
double DecimalYear(CalendarDate date) {
    int dayOfYear = date.day;
    for (int month = 1; month < date.month; ++month) dayOfYear += DaysInMonth(date.year, month);
    const double days = LeapYear(date.year) ? 366.0 : 365.0;
    return date.year + (dayOfYear - 1) / days;
}

std::string_view MagneticModelName() { return "WMM2025"; }

CalendarDate MagneticModelFirstDay() { return {EpochYear(), 1, 1}; }

CalendarDate MagneticModelLastDay() { return {EpochYear() + kSpanYears - 1, 12, 31}; }

// Comparing years is enough because the span runs from a 1 January to a 31 December.
bool InMagneticModelSpan(CalendarDate date) {
    return IsCalendarDate(date) && date.year >= MagneticModelFirstDay().year &&
           date.year <= MagneticModelLastDay().year;
}

MagneticField ComputeMagneticField(double latitude, double longitudeEast, double heightKm,
                                   double decimalYear) {
    // Geodetic to geocentric spherical coordinates on the ellipsoid.
    const double phi = Radians(latitude);
    const double lambda = Radians(longitudeEast);
    const double e2 = kFlattening * (2.0 - kFlattening);
    const double sinPhi = std::sin(phi);
    const double primeVertical = kEquatorialRadius / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    // Distance from the Earth's axis; z below is the height above the equatorial plane.
    const double p = (primeVertical + heightKm) * std::cos(phi);
    const double z = (primeVertical * (1.0 - e2) + heightKm) * sinPhi;
    const double r = std::sqrt(p * p + z * z);
    const double geocentric = std::asin(z / r);
    // Colatitude is 90 degrees less the latitude, so sine and cosine change places.
    const double cosTheta = std::sin(geocentric);
    const double sinTheta = std::cos(geocentric);

    const Legendre legendre = LegendreFunctions(cosTheta, sinTheta);
    const MagneticModelCoefficients& model = WorldMagneticModel2025();
    const double years = decimalYear - model.epoch;

    // The field in the geocentric frame: north, east, down.
    double north = 0.0;
    double east = 0.0;
    double down = 0.0;
    double ratio = kReferenceRadius / r;
    double power = ratio * ratio;  // (a/r)^(n+2), from n = 1
    int degree = 0;
    for (const SphericalHarmonicTerm& term : model.terms) {
        // One more factor per change of degree, so the terms must come grouped by degree, rising
        // from 1 without gaps.
        if (term.n != degree) {
            degree = term.n;
            power *= ratio;
        }
        const auto un = static_cast<std::size_t>(term.n);
        const auto um = static_cast<std::size_t>(term.m);
        const double g = term.g + years * term.dg;
        const double h = term.h + years * term.dh;
        const double cosM = std::cos(term.m * lambda);
        const double sinM = std::sin(term.m * lambda);
        const double inPhase = g * cosM + h * sinM;
        // Colatitude grows southwards, which is why the derivative enters the north component with
        // a plus sign.
        north += power * inPhase * legendre.dp[un][um];
        east += power * term.m * (g * sinM - h * cosM) * legendre.p[un][um];
        down -= power * (term.n + 1) * inPhase * legendre.p[un][um];
    }
    // The factor 1/sin(theta) is common to all east terms, so it is applied once after the sum.
    east /= sinTheta;

    // Turned from the geocentric to the geodetic vertical.
    const double tilt = geocentric - phi;
    MagneticField field;
    field.north = north * std::cos(tilt) - down * std::sin(tilt);
    field.east = east;
    field.down = north * std::sin(tilt) + down * std::cos(tilt);
    field.horizontal = std::hypot(field.north, field.east);
    field.total = std::hypot(field.horizontal, field.down);
    // Taking both components keeps the quadrant, so a field pointing south of east gives more than
    // 90 degrees.
    field.declination = Degrees(std::atan2(field.east, field.north));
    field.inclination = Degrees(std::atan2(field.down, field.horizontal));
    return field;
}

// The bounds belong to the milder zone: exactly 2000 is Caution and exactly 6000 is Ordinary.
CompassZone CompassZoneOf(double horizontal) {
    if (horizontal < kBlackout) return CompassZone::Blackout;
    if (horizontal < kCaution) return CompassZone::Caution;
    return CompassZone::Ordinary;
}

}  // namespace vorn
