#include "table/table_formats.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/lnb_skew.hpp"
#include "engine/look_angles.hpp"
#include "model/screen_sink.hpp"
#include "model/text_screen.hpp"
#include "report/report_blocks.hpp"

namespace vorn {

std::vector<TableRow> ComputeTable(const Site& site, std::span<const CatalogueEntry> slots) {
    std::vector<TableRow> rows;
    for (const CatalogueEntry& entry : slots) {
        TableRow row{entry, {}, LnbSkew(site, entry.orbitLongitude)};
        try {
            row.angles = ComputeLookAngles(site, entry.orbitLongitude);
        } catch (const RunEnding& ending) {
            if (ending.code != FailureCode::DivisionByZero) throw;
            const VectorLookAngles angles = ComputeVectorLookAngles(site, entry.orbitLongitude);
            row.angles.elevation = angles.elevation;
            row.angles.azimuth = angles.azimuth.value_or(0.0f);
            row.vertical = !angles.azimuth;
        }
        rows.push_back(row);
    }
    return rows;
}

std::string TextTable(const Site& site, std::span<const TableRow> rows) {
    // The screen model of a run whose output is redirected, at the width it
    // has without a terminal, so that long names break where they break there.
    TextScreen screen = MakeTextScreen(80, 25);
    RedirectOutput(screen);
    ScreenSink sink(screen);
    ShowScreenHeading(sink, site);
    for (const TableRow& row : rows) {
        if (row.vertical) {
            ShowScreenRowWithoutAzimuth(sink, row.entry, row.angles.elevation);
        } else {
            ShowScreenRow(sink, row.entry, row.angles);
        }
    }

    std::string text;
    const std::string shown = TakeRedirected(screen);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') continue;
        text.push_back(shown[i]);
    }
    return text;
}

std::string TwoDecimals(float value) {
    if (value == 0.0f) value = 0.0f;  // a negative zero is written as 0.00
    // Only a value with exactly three decimals, the last a 5, lies on a half;
    // a float times 1000 is exact in a double, which shows those. Every other
    // value to_chars already rounds correctly from its exact binary value.
    const double thousandths = static_cast<double>(value) * 1000.0;
    const bool half = std::isfinite(thousandths) && std::trunc(thousandths) == thousandths &&
                      std::fabs(std::fmod(thousandths, 10.0)) == 5.0;
    std::array<char, 64> buffer{};
    if (half) {
        // Away from zero: the hundredths as a whole number, then the point.
        const long long hundredths = std::llround((std::fabs(thousandths) + 5.0) / 10.0);
        std::string text = value < 0 ? "-" : "";
        const auto end =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), hundredths / 100).ptr;
        text.append(buffer.data(), end);
        const long long cents = hundredths % 100;
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        text += static_cast<char>('0' + cents % 10);
        return text;
    }
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, 2)
                         .ptr;
    std::string text(buffer.data(), end);
    if (text == "-0.00") text.erase(0, 1);  // a value that rounds to zero has no sign
    return text;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string CsvTable(const Site& site, std::span<const TableRow> rows) {
    std::string text =
        "name,orbit_longitude,elevation,azimuth,skew,site,latitude,longitude,magnetic_variation\n";
    const std::string siteColumns = CsvField(site.city) + ',' + TwoDecimals(site.latitude) + ',' +
                                    TwoDecimals(site.longitude) + ',' +
                                    TwoDecimals(site.magneticVariation);
    for (const TableRow& row : rows) {
        text += CsvField(row.entry.name);
        text += ',' + TwoDecimals(row.entry.orbitLongitude);
        text += ',' + TwoDecimals(row.angles.elevation);
        text += ',' + (row.vertical ? std::string() : TwoDecimals(row.angles.azimuth));
        text += ',' + TwoDecimals(row.skew);
        text += ',';
        text += siteColumns;
        text += '\n';
    }
    return text;
}

namespace {

// The JSON number with the CSV's two decimals: the double nearest to them,
// which the library writes back as its shortest form (43.07, 69.0).
double JsonNumber(float value) {
    const std::string text = TwoDecimals(value);
    double number = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

}  // namespace

std::string JsonTable(const Site& site, std::span<const TableRow> rows,
                      const std::optional<ModelVariation>& model) {
    nlohmann::ordered_json table;
    table["site"] = {
        {"name", site.city},
        {"latitude", JsonNumber(site.latitude)},
        {"longitude", JsonNumber(site.longitude)},
        {"magnetic_variation", JsonNumber(site.magneticVariation)},
    };
    if (model) {
        table["site"]["magnetic_model"] = std::string(MagneticModelName());
        table["site"]["magnetic_model_date"] = IsoDate(model->date);
    }
    nlohmann::ordered_json satellites = nlohmann::ordered_json::array();
    for (const TableRow& row : rows) {
        satellites.push_back({
            {"name", std::string(row.entry.name)},
            {"orbit_longitude", JsonNumber(row.entry.orbitLongitude)},
            {"elevation", JsonNumber(row.angles.elevation)},
            {"azimuth", row.vertical ? nlohmann::ordered_json(nullptr)
                                     : nlohmann::ordered_json(JsonNumber(row.angles.azimuth))},
            {"skew", JsonNumber(row.skew)},
        });
    }
    table["satellites"] = std::move(satellites);
    // A name that is not UTF-8 gets U+FFFD for each bad byte rather than
    // making the output unreadable.
    return table.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string FormattedTable(TableFormat format, const TableSite& site,
                           std::span<const TableRow> rows) {
    switch (format) {
        case TableFormat::Csv: return CsvTable(site.site, rows);
        case TableFormat::Json: return JsonTable(site.site, rows, site.model);
        case TableFormat::Text: break;
    }
    return TextTable(site.site, rows);
}

}  // namespace vorn
