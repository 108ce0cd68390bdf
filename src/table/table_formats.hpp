#pragma once
// The table of one site as text for scripts: the screen's heading and rows,
// CSV or JSON. Pure: rows in, text out.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue.hpp"
#include "engine/site.hpp"
#include "table/model_variation.hpp"
#include "table/signal_figures.hpp"
#include "table/signal_options.hpp"
#include "text/text_charset.hpp"

namespace vorn {

// A satellite's day from the site (one of element sets): the ranges of its
// elevation and true azimuth, and the largest angle from its mean direction,
// degrees. The azimuth's range runs clockwise from azimuthMin to azimuthMax,
// so that one across north has its minimum above its maximum (358.2 to 1.4).
struct RowTrack {
    float elevationMin = 0.0f, elevationMax = 0.0f;
    float azimuthMin = 0.0f, azimuthMax = 0.0f;
    float excursion = 0.0f;
    std::vector<LookAngles> path;  // the day's samples (true azimuths), for the chart
};

// A satellite that strays more than this from its mean direction over the
// day is marked in the text table, degrees.
inline constexpr float kMarkedExcursion = 0.1f;

struct TableRow {
    CatalogueEntry entry;
    LookAngles angles;
    float skew = 0.0f;         // LnbSkew, degrees
    float trueAzimuth = 0.0f;  // from true north, without the variation
    bool vertical = false;     // straight up or down: no azimuth (neither azimuth used)
    SignalFigures signal;      // what the signal's options asked for
    // None for a fixed slot.
    std::optional<RowTrack> track = std::nullopt;
};

// A row for each slot, in their order (the 21 of the catalogue by default):
// the dialogue's figures (ComputeLookAngles; the true azimuth is its azimuth
// for the site without variation), and where its arithmetic
// divides by zero (a site on the equator, a slot at the zenith or the
// antipode) those of ComputeVectorLookAngles. Pure; the engine's other
// faults (angles beyond the range of its functions, which no site of the
// options reaches) end the run through FailRun, as in the dialogue. The
// dish's figures (DishFigures) as `signal` asks; the sun's are the caller's.
std::vector<TableRow> ComputeTable(const Site& site,
                                   std::span<const CatalogueEntry> slots = Catalogue(),
                                   const SignalRequest& signal = {});

// The screen's heading and rows as a redirected run writes them, with LF line
// ends in place of CR LF; "-" in a vertical row's azimuth field; after the
// azimuth of a row whose track strays more than kMarkedExcursion, "moves"
// and its excursion ("moves 2.35"). The names
// are in the set `names` (the locale's), and a name's column holds 20
// characters of it. What `signal` asks for follows in blocks of the same
// layout, each after a blank line: the beamwidth and a row per satellite
// with its inclinometer, motor angle (E or W) and command, and clearance
// ("blocked" when negative); the sun outages, a line per day ("none" for a
// satellite without one); the sun compass's time and the sun's elevation
// ("never" when the sun does not reach the azimuth).
std::string TextTable(const Site& site, std::span<const TableRow> rows,
                      const TextCharset& names = Utf8Charset(), const SignalRequest& signal = {});

// CSV and JSON are in the conventions of map and data tools, not the
// screen's: longitudes east positive (EastLongitude), the declination east
// positive (the variation negated), azimuths in 0 up to 360 (Bearing), the
// true one and the magnetic one (the screen's, with the variation).

// A header line, then one line per satellite: name, longitude, elevation,
// true_azimuth, magnetic_azimuth, skew, and the site it was seen from (site,
// site_latitude, site_longitude, declination), so that the tables of several
// sites can be joined; a vertical row's azimuths empty. LF line ends. After
// these, when a row has a track, the tracks (track_elevation_min,
// track_elevation_max, track_azimuth_min, track_azimuth_max,
// track_excursion), empty for a fixed slot; then the columns `signal` asks for, in this order:
// beamwidth, inclinometer, motor_angle and diseqc, clearance, sun_compass_time and
// sun_compass_elevation (empty when the sun does not reach the azimuth),
// then outage_start, outage_peak, outage_end and outage_angle, the line of a
// satellite repeated for each day of outage (once, those four empty, for a
// satellite without one).
std::string CsvTable(const Site& site, std::span<const TableRow> rows,
                     const SignalRequest& signal = {});

// One object: "site" (name, latitude, longitude, declination, and
// magnetic_model and magnetic_model_date when the model gave the variation)
// and "satellites", an array of objects with name, longitude, elevation,
// true_azimuth, magnetic_azimuth and skew, as numbers (a vertical row's
// azimuths null); when a row has a track, the tracks as objects "track"
// (elevation_min, elevation_max, azimuth_min, azimuth_max, excursion), null
// for a fixed slot. The names, in the set `names`, are written in UTF-8. As
// `signal` asks: the site's beamwidth, each satellite's inclinometer,
// motor_angle and diseqc, clearance, sun_outages (a list of start, peak, end
// and angle) and sun_compass (time and sun_elevation, or null).
std::string JsonTable(const Site& site, std::span<const TableRow> rows,
                      const std::optional<ModelVariation>& model = std::nullopt,
                      const TextCharset& names = Utf8Charset(), const SignalRequest& signal = {});

// The table in the format asked for: TextTable, CsvTable or JsonTable.
std::string FormattedTable(TableFormat format, const TableSite& site,
                           std::span<const TableRow> rows, const TextCharset& names = Utf8Charset(),
                           const SignalRequest& signal = {});

// A moment as UTC ISO 8601 to the nearest second: 2027-03-01T17:22:52Z.
std::string UtcIsoTime(double seconds);

// The command's bytes in hexadecimal, a blank between: "E0 31 6E E1 B7".
std::string CommandBytes(const std::array<std::uint8_t, 5>& bytes);

// A value with two decimals (FixedDecimals), rounded as the screen's fields
// round it (halves away from zero), with no field width and no overflow mark:
// 0.125 gives 0.13. A value that rounds to zero is 0.00, never -0.00.
std::string TwoDecimals(float value);

// A longitude west positive as east positive, rounded as TwoDecimals rounds
// it and then brought by whole turns above -180 up to 180: 79.92 W is
// -79.92, 180 W and 180 E are both 180.00, 200 W is 160.00.
std::string EastLongitude(float west);

// An azimuth rounded as TwoDecimals rounds it and then brought by whole
// turns into 0 up to 360: 359.996 and 360 are 0.00, -5 is 355.00.
std::string Bearing(float degrees);

// A CSV field: as it stands, or in double quotes, with each double quote
// doubled, when it holds a comma, a double quote, CR or LF (RFC 4180).
std::string CsvField(std::string_view text);

}  // namespace vorn
