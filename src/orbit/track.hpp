#pragma once
// A satellite's day seen from a site: the ranges of its look angles and how
// far it strays from where it stands on average (the figure-eight of an
// inclined orbit, or a dot for one kept in its box).

#include <utility>
#include <vector>

#include "orbit/earth_frame.hpp"
#include "orbit/sgp4.hpp"

namespace vorn::orbit {

struct DayTrack {
    Sgp4Error error = Sgp4Error::None;          // the first propagation that failed, if any
    double elevationMin = 0, elevationMax = 0;  // degrees
    // The shortest arc clockwise from azimuthMin to azimuthMax that holds
    // every true azimuth of the day, each 0 up to 360: an arc across north
    // has azimuthMin above azimuthMax (358.2 to 1.4).
    double azimuthMin = 0, azimuthMax = 0;
    // The largest angle between the line of sight and its mean direction over
    // the day, degrees.
    double excursion = 0;
    // The samples in their order, each the true azimuth and the elevation.
    std::vector<std::pair<double, double>> path;
};

// Minutes between the samples of a day's track: a day's swing is smooth, so
// the extremes are found within far less than 0.001 degree.
inline constexpr double kTrackStepMinutes = 5;

// The look angles from the site (latitude and longitude in degrees, east
// positive; `site` its Earth-fixed position) every kTrackStepMinutes of the
// 24 hours from `startDay` (days from the propagator's day 0, UTC; the last
// a step before the day ends, so that no moment weighs twice in the mean);
// `epochDay` is the element set's epoch on the same count.
DayTrack TrackOverDay(Sgp4& propagator, double epochDay, double startDay, double latitude,
                      double longitude, const Vector3& site);

}  // namespace vorn::orbit
