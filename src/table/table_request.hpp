#pragma once
// What a run from the command line asks for: the site (with the model's
// answer when it gave the variation) and the slots, both read from the
// options, for the program and the fidelity table alike.

#include <variant>
#include <vector>

#include "engine/catalogue.hpp"
#include "table/model_variation.hpp"
#include "table/signal_options.hpp"

namespace vorn {

struct TableRequest {
    TableSite site;
    std::vector<CatalogueEntry> slots;
    SignalRequest signal;
};

// The site by ReadTableSite, then the slots by ReadSatelliteOptions, then
// the signal's options by ReadSignalOptions (`utf8` and `today` as there);
// the first refusal is the one given.
std::variant<TableRequest, SiteOptionError> ReadTableRequest(const TableOptions& options, bool utf8,
                                                             CalendarDate today);

}  // namespace vorn
