#pragma once
// When the sun passes behind a satellite, seen from a site: the sun outage
// (the 3 dB method: the signal is lost while the angle between the sun's
// centre and the satellite is under half the beamwidth plus the sun's
// apparent radius), and the moment the sun stands at a satellite's azimuth,
// when a stick's shadow points straight away from it.

#include <functional>
#include <optional>
#include <vector>

#include "sun/sun_path.hpp"

namespace vorn {

struct SunOutage {
    UtcSeconds start = 0.0;
    UtcSeconds peak = 0.0;  // the closest approach
    UtcSeconds end = 0.0;
    double angle = 0.0;  // degrees between the sun's centre and the satellite at the peak
};

// The outages of the satellite at `satellite` (Earth-fixed, km) seen from
// `site` from `from` up to `to`, in order; an outage under way at either
// end is cut there. Times to a tenth of a second.
std::vector<SunOutage> SunOutages(SunPath& sun, const GeodeticSite& site,
                                  const EarthVector& satellite, double halfBeamwidth,
                                  UtcSeconds from, UtcSeconds to);

// The satellite's Earth-fixed position (km) at a moment, for one that moves
// (an orbit propagated from its elements).
using SatellitePath = std::function<EarthVector(UtcSeconds)>;

// The same for a satellite that moves; one that stays within a few degrees
// of its slot, as a geosynchronous one does.
std::vector<SunOutage> SunOutages(SunPath& sun, const GeodeticSite& site,
                                  const SatellitePath& satellite, double halfBeamwidth,
                                  UtcSeconds from, UtcSeconds to);

struct SunAtAzimuth {
    UtcSeconds time = 0.0;
    double sunElevation = 0.0;  // degrees
};

// The first moment from `from` up to `to` when the sun, above the horizon,
// stands at the true `azimuth` seen from `site`; nothing when it never does.
std::optional<SunAtAzimuth> SunAtTrueAzimuth(SunPath& sun, const GeodeticSite& site, double azimuth,
                                             UtcSeconds from, UtcSeconds to);

// The local day of the site that holds the UTC day starting at `utcMidnight`:
// from local mean midnight (by the site's longitude) for 24 hours.
UtcSeconds LocalMidnight(const GeodeticSite& site, UtcSeconds utcMidnight);

}  // namespace vorn
