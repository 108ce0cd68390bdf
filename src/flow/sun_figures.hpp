#pragma once
// The sun's figures of the table's rows: the satellite in the real geometry
// (42,164 km over its slot, the site on the WGS-84 ellipsoid), the sun from
// the sun room.

#include <span>
#include <vector>

#include "chart/sky_view.hpp"
#include "engine/site.hpp"
#include "table/signal_options.hpp"
#include "table/table_formats.hpp"

namespace vorn {

// As `signal` asks: each row's sun outages over the UTC year of its day
// (half the beamwidth of SignalRequest::Beamwidth), and the first moment in
// the site's local day of that date when the sun, above the horizon, stands
// at the satellite's true azimuth. The site is on the ground.
void AddSunFigures(std::span<TableRow> rows, const Site& site, const SignalRequest& signal);

// The sun seen from the site every 5 minutes through the site's local day
// that holds the peak of the longest of the rows' outages; nothing when no
// row has one.
std::vector<ChartSunPoint> SunPathOfLongestOutage(std::span<const TableRow> rows, const Site& site);

}  // namespace vorn
