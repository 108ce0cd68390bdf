#pragma once
// Whether the signal gets through, as the options ask: the dish and its
// beam, the inclinometer and the motor, the sun's outages and its place at
// each satellite's azimuth, and what stands in the way.

#include <optional>
#include <string>
#include <variant>

#include "dish/beam.hpp"
#include "dish/horizon.hpp"
#include "engine/magnetic_model.hpp"
#include "table/command_line.hpp"
#include "table/site_options.hpp"

namespace vorn {

struct SignalRequest {
    std::optional<double> diameter;        // --dish, metres
    double frequency = kDefaultFrequency;  // --frequency, GHz
    std::optional<double> offset;          // --dish-offset, degrees
    bool motor = false;
    bool sunOutages = false;
    bool sunCompass = false;
    Horizon horizon;     // --obstacle and --horizon
    CalendarDate day{};  // the sun's day, --date or today; the outages' year is its year

    bool AsksForSun() const { return sunOutages || sunCompass; }
    // The beamwidth shown for the site: the dish's, or for the sun the
    // default dish's at the frequency; nothing when neither is asked for.
    std::optional<double> Beamwidth() const;
    // Half the dish's beamwidth, taken off the clearance: 0 without --dish.
    double ClearanceMargin() const;
};

// The dish's diameter above 0 and at most 100 m, the frequency 1 to 100 GHz,
// the offset 0 to 45 degrees, each a plain decimal number; each obstacle by
// ReadObstacle, each horizon file by ReadHorizonFile; the date for the sun
// as --date is read for the model, from 1900 to 2099 (without it the day of
// --time, or today).
// The first refusal names the option, and the file and line.
std::variant<SignalRequest, SiteOptionError> ReadSignalOptions(const TableOptions& options,
                                                               CalendarDate today);

// A horizon profile's file read whole (at most 1 MiB) by
// ReadHorizonProfile; a refusal names --horizon, the file and the line, or
// why the file cannot be read.
std::variant<HorizonProfile, SiteOptionError> ReadHorizonFile(const std::string& path);

}  // namespace vorn
