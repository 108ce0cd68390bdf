/*
 * Reads CSV text line by line: SplitFields cuts a line into strings of its own, the first line
 * that is not blank becomes the header, and each later one is paired with it by position and
 * handed to ElementSetFromOmm. A fault leaves by exception, so no partial list is returned. Header
 * keys are trimmed here, while values go on as they stand.
 */
#include "orbit/omm_csv.hpp"

#include <optional>
#include <string>

#include "text/number_text.hpp"
#include "orbit/omm_record.hpp"

namespace vorn::orbit {

namespace {

// The fields of one line; nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Within quotes a doubled quote stands for one, so "a""b" gives a"b; a lone quote
            // closes the quoted part.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

}  // namespace

std::vector<ElementSet> ReadOmmCsv(std::string_view text, std::string_view fileName) {
    const auto fail = [&](std::size_t line, const std::string& what) {
        throw ElementsError(std::string(fileName) + ": line " + std::to_string(line) + ": " + what);
    };
    std::vector<std::string> header;
    std::vector<ElementSet> sets;
    OmmRecord record;
    std::size_t number = 0;
    while (const auto taken = TakeLine(text)) {
        const std::string_view line = *taken;
        ++number;
        if (TrimBlanks(line).empty()) continue;
        auto fields = SplitFields(line);
        if (!fields) fail(number, "a quote is left open");
        // A split line has at least one field, so the header is empty only until the first line
        // that is not blank.
        if (header.empty()) {
            header = std::move(*fields);
            for (auto& key : header) key = std::string(TrimBlanks(key));
            continue;
        }
        if (fields->size() != header.size()) {
            fail(number, std::to_string(fields->size()) + " fields, but the header has " +
                             std::to_string(header.size()));
        }
        // The views put in the record point into header and fields; fields ends with this turn, so
        // the old views are dropped first.
        record.clear();
        for (std::size_t i = 0; i < header.size(); ++i) {
            record.emplace_back(header[i], (*fields)[i]);
        }
        sets.push_back(
            ElementSetFromOmm(record, std::string(fileName) + ": line " + std::to_string(number)));
    }
    return sets;
}

}  // namespace vorn::orbit
