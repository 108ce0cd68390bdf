#pragma once
// The World Magnetic Model 2025 (NOAA and the British Geological Survey): the
// Earth's main magnetic field as spherical harmonics to degree and order 12,
// with a secular variation linear in time from the epoch 2025.0. Valid from
// 1 January 2025 to 31 December 2029; it describes the field of the core only,
// not local anomalies (ore, buildings, cars) or magnetic storms. Pure.

#include <string_view>

namespace vorn {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const CalendarDate&) const = default;
};

// Whether the date exists in the Gregorian calendar (years 1 to 9999).
bool IsCalendarDate(CalendarDate date);

// year + (day of the year - 1) / (days in that year): 1 January is .0.
double DecimalYear(CalendarDate date);

// The model's name, as vorn writes it ("WMM2025").
std::string_view MagneticModelName();

// The first and the last day the model is valid for.
CalendarDate MagneticModelFirstDay();
CalendarDate MagneticModelLastDay();
bool InMagneticModelSpan(CalendarDate date);

struct MagneticField {
    double north = 0.0;        // X, nT
    double east = 0.0;         // Y, nT
    double down = 0.0;         // Z, nT
    double horizontal = 0.0;   // H, nT
    double total = 0.0;        // F, nT
    double declination = 0.0;  // D, degrees from true north, east positive
    double inclination = 0.0;  // I, degrees, positive downward
};

// The field at a point given geodetically on the WGS-84 ellipsoid: latitude
// north positive and longitude east positive in degrees, height above the
// ellipsoid in km, the date as a decimal year. Nothing checks the date
// against the span.
MagneticField ComputeMagneticField(double latitude, double longitudeEast, double heightKm,
                                   double decimalYear);

// How far a compass can be trusted where the horizontal field is `horizontal`
// nT: under 2000 nT the model's makers call the region a blackout zone (the
// compass is unreliable), under 6000 nT a caution zone.
enum class CompassZone { Ordinary, Caution, Blackout };
CompassZone CompassZoneOf(double horizontal);

}  // namespace vorn
