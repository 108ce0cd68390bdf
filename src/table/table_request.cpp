/*
 * Chains three option readers, each giving its value or a SiteOptionError, and builds a
 * TableRequest once all three have succeeded.
 */
#include "table/table_request.hpp"

#include <utility>

#include "table/satellite_options.hpp"

namespace vorn {

std::variant<TableRequest, SiteOptionError> ReadTableRequest(const TableOptions& options, bool utf8,
                                                             CalendarDate today) {
    auto site = ReadTableSite(options, utf8, today);
    if (auto* error = std::get_if<SiteOptionError>(&site)) return std::move(*error);
    auto slots = ReadSatelliteOptions(options.satellites, utf8);
    if (auto* error = std::get_if<SiteOptionError>(&slots)) return std::move(*error);
    auto signal = ReadSignalOptions(options, today);
    if (auto* error = std::get_if<SiteOptionError>(&signal)) return std::move(*error);
    // Any error has returned above, so each std::get takes the value alternative; the moves spare
    // a copy of the slots.
    return TableRequest{std::get<TableSite>(std::move(site)),
                        std::get<std::vector<CatalogueEntry>>(std::move(slots)),
                        std::get<SignalRequest>(std::move(signal))};
}

}  // namespace vorn
