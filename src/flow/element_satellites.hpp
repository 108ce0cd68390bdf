#pragma once
// The satellites of a run from files of element sets (--elements): the
// geosynchronous objects, propagated to --time, seen from the site.

#include <string>
#include <variant>
#include <vector>

#include "engine/site.hpp"
#include "orbit/element_set.hpp"
#include "table/table_formats.hpp"
#include "table/command_line.hpp"

namespace vorn {

struct ElementSatellites {
    // Their rows, east to west: the sub-satellite longitude as the orbit
    // longitude (west positive), the true azimuth, and with the site's
    // variation added as the azimuth, the LNB skew at that longitude, and the
    // track over the 24 hours from the time.
    std::vector<TableRow> rows;
    // The element set of each row, in the same order, for what follows
    // the satellite through time.
    std::vector<orbit::ElementSet> sets;
    // For standard error, each a line: how many sets were left out, and a
    // warning for each element set older than 30 days at the time (or from
    // after it).
    std::vector<std::string> notes;
};

// A refusal, without the program's name, and the exit status it gives: 2
// for a value of an option (--time, a --satellite pick that names nothing),
// 1 for the files (one that cannot be read, bad input) and for a satellite
// whose propagation fails.
struct ElementsFailure {
    std::string text;
    int status = 1;
};

// The files of options.elements ("-" is standard input), read whole; the
// geosynchronous sets among them; those picked by the --satellite values in
// `picks` (a name, ASCII case aside, or a catalogue number), or else those
// above the site's horizon; at options.time, or at `nowUnixSeconds`.
std::variant<ElementSatellites, ElementsFailure> ReadElementSatellites(
    const TableOptions& options, const std::vector<std::string>& picks, const Site& site,
    double nowUnixSeconds);

}  // namespace vorn
