#include "table/table_formats.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/lnb_skew.hpp"
#include "engine/look_angles.hpp"
#include "model/screen_sink.hpp"
#include "model/text_screen.hpp"
#include "report/fields.hpp"
#include "report/report_blocks.hpp"

namespace vorn {

std::vector<TableRow> ComputeTable(const Site& site, std::span<const CatalogueEntry> slots,
                                   const SignalRequest& signal) {
    std::vector<TableRow> rows;
    for (const CatalogueEntry& entry : slots) {
        TableRow row{entry, {}, LnbSkew(site, entry.orbitLongitude), false, {}};
        try {
            row.angles = ComputeLookAngles(site, entry.orbitLongitude);
        } catch (const RunEnding& ending) {
            if (ending.code != FailureCode::DivisionByZero) throw;
            const VectorLookAngles angles = ComputeVectorLookAngles(site, entry.orbitLongitude);
            row.angles.elevation = angles.elevation;
            row.angles.azimuth = angles.azimuth.value_or(0.0f);
            row.vertical = !angles.azimuth;
        }
        row.signal = DishFigures(site, entry.orbitLongitude, row.angles, row.vertical, signal);
        rows.push_back(row);
    }
    return rows;
}

namespace {

// A figure of the signal's with the table's two decimals.
std::string Decimals(double value) { return TwoDecimals(static_cast<float>(value)); }

// A value as given, in its shortest form: 0.6, 11.7.
std::string ShortNumber(double value) {
    std::array<char, 32> buffer{};
    return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr};
}

void ShowSignalBlocks(OutputSink& sink, std::span<const TableRow> rows,
                      const SignalRequest& signal);

}  // namespace

std::string TextTable(const Site& site, std::span<const TableRow> rows,
                      const SignalRequest& signal) {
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
    ShowSignalBlocks(sink, rows, signal);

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

std::string CsvTable(const Site& site, std::span<const TableRow> rows,
                     const SignalRequest& signal) {
    std::string text =
        "name,orbit_longitude,elevation,azimuth,skew,site,latitude,longitude,magnetic_variation";
    const std::optional<double> beamwidth = signal.Beamwidth();
    if (beamwidth) text += ",beamwidth";
    if (signal.offset) text += ",inclinometer";
    if (signal.motor) text += ",motor_angle,diseqc";
    if (!signal.horizon.Empty()) text += ",clearance";
    if (signal.sunCompass) text += ",sun_compass_time,sun_compass_elevation";
    if (signal.sunOutages) text += ",outage_start,outage_peak,outage_end,outage_angle";
    text += '\n';
    const std::string siteColumns = CsvField(site.city) + ',' + TwoDecimals(site.latitude) + ',' +
                                    TwoDecimals(site.longitude) + ',' +
                                    TwoDecimals(site.magneticVariation);
    for (const TableRow& row : rows) {
        std::string line = CsvField(row.entry.name);
        line += ',' + TwoDecimals(row.entry.orbitLongitude);
        line += ',' + TwoDecimals(row.angles.elevation);
        line += ',' + (row.vertical ? std::string() : TwoDecimals(row.angles.azimuth));
        line += ',' + TwoDecimals(row.skew);
        line += ',';
        line += siteColumns;
        const SignalFigures& figures = row.signal;
        if (beamwidth) line += ',' + Decimals(*beamwidth);
        if (figures.inclinometer) line += ',' + Decimals(*figures.inclinometer);
        if (figures.motorAngle) {
            line += ',' + Decimals(*figures.motorAngle) + ',' + CommandBytes(figures.diseqc);
        }
        if (figures.clearance) line += ',' + Decimals(*figures.clearance);
        if (signal.sunCompass) {
            const auto& compass = figures.sunCompass;
            line += ',' + (compass ? UtcIsoTime(compass->time) : std::string());
            line += ',' + (compass ? Decimals(compass->sunElevation) : std::string());
        }
        if (!signal.sunOutages) {
            text += line + '\n';
            continue;
        }
        if (figures.sunOutages.empty()) text += line + ",,,,\n";
        for (const OutageTimes& outage : figures.sunOutages) {
            text += line + ',' + UtcIsoTime(outage.start) + ',' + UtcIsoTime(outage.peak) + ',' +
                    UtcIsoTime(outage.end) + ',' + Decimals(outage.angle) + '\n';
        }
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

double JsonNumber(double value) { return JsonNumber(static_cast<float>(value)); }

// The figures of one satellite that `signal` asks for, added to its object.
void AddSignalFields(nlohmann::ordered_json& satellite, const SignalFigures& figures,
                     const SignalRequest& signal) {
    using Json = nlohmann::ordered_json;
    if (figures.inclinometer) satellite["inclinometer"] = JsonNumber(*figures.inclinometer);
    if (figures.motorAngle) {
        satellite["motor_angle"] = JsonNumber(*figures.motorAngle);
        satellite["diseqc"] = CommandBytes(figures.diseqc);
    }
    if (figures.clearance) satellite["clearance"] = JsonNumber(*figures.clearance);
    if (signal.sunOutages) {
        Json outages = Json::array();
        for (const OutageTimes& outage : figures.sunOutages) {
            outages.push_back({{"start", UtcIsoTime(outage.start)},
                               {"peak", UtcIsoTime(outage.peak)},
                               {"end", UtcIsoTime(outage.end)},
                               {"angle", JsonNumber(outage.angle)}});
        }
        satellite["sun_outages"] = std::move(outages);
    }
    if (signal.sunCompass) {
        const auto& compass = figures.sunCompass;
        satellite["sun_compass"] = compass
                                       ? Json{{"time", UtcIsoTime(compass->time)},
                                              {"sun_elevation", JsonNumber(compass->sunElevation)}}
                                       : Json(nullptr);
    }
}

}  // namespace

std::string JsonTable(const Site& site, std::span<const TableRow> rows,
                      const std::optional<ModelVariation>& model, const SignalRequest& signal) {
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
    if (const auto beamwidth = signal.Beamwidth())
        table["site"]["beamwidth"] = JsonNumber(*beamwidth);
    nlohmann::ordered_json satellites = nlohmann::ordered_json::array();
    for (const TableRow& row : rows) {
        nlohmann::ordered_json satellite = {
            {"name", std::string(row.entry.name)},
            {"orbit_longitude", JsonNumber(row.entry.orbitLongitude)},
            {"elevation", JsonNumber(row.angles.elevation)},
            {"azimuth", row.vertical ? nlohmann::ordered_json(nullptr)
                                     : nlohmann::ordered_json(JsonNumber(row.angles.azimuth))},
            {"skew", JsonNumber(row.skew)},
        };
        AddSignalFields(satellite, row.signal, signal);
        satellites.push_back(std::move(satellite));
    }
    table["satellites"] = std::move(satellites);
    // A name that is not UTF-8 gets U+FFFD for each bad byte rather than
    // making the output unreadable.
    return table.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string FormattedTable(TableFormat format, const TableSite& site,
                           std::span<const TableRow> rows, const SignalRequest& signal) {
    switch (format) {
        case TableFormat::Csv: return CsvTable(site.site, rows, signal);
        case TableFormat::Json: return JsonTable(site.site, rows, site.model, signal);
        case TableFormat::Text: break;
    }
    return TextTable(site.site, rows, signal);
}

std::string UtcIsoTime(double seconds) {
    const auto whole = static_cast<std::time_t>(std::llround(seconds));
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string CommandBytes(const std::array<std::uint8_t, 5>& bytes) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

namespace {

// A line of the signal's blocks: the name in the screen's field of 20, then
// the cells, each padded to its column's width.
struct BlockColumn {
    std::string_view title;
    std::size_t width;
};

void ShowLine(OutputSink& sink, std::string_view text) {
    PrintText(sink, text, FailureSite::ScreenRow);
    PrintLineEnd(sink, FailureSite::ScreenRow);
}

void ShowColumns(OutputSink& sink, std::span<const BlockColumn> columns) {
    std::string heading = "Satellite...........";
    for (const BlockColumn& column : columns) {
        heading += column.title;
        heading.append(column.width - column.title.size(), '.');
    }
    while (heading.back() == '.') heading.pop_back();
    ShowLine(sink, heading);
    ShowLine(sink, std::string(heading.size(), '-'));
}

void ShowCells(OutputSink& sink, std::string_view name, std::span<const BlockColumn> columns,
               std::span<const std::string> cells) {
    std::string line = FormatTextField(name, 20);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string cell = cells[i];
        if (i + 1 < cells.size() && cell.size() < columns[i].width) {
            cell.append(columns[i].width - cell.size(), ' ');
        }
        line += cell;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    ShowLine(sink, line);
}

// A number right-aligned in 7, as the screen's angles stand.
std::string Cell(double value) {
    const std::string text = Decimals(value);
    return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

std::string ClockTime(double seconds) { return UtcIsoTime(seconds).substr(11, 8); }

void ShowDishBlock(OutputSink& sink, std::span<const TableRow> rows, const SignalRequest& signal) {
    std::vector<BlockColumn> columns;
    if (signal.offset) columns.push_back({"Inclinometer", 14});
    if (signal.motor) columns.push_back({"Motor", 11}), columns.push_back({"DiSEqC", 17});
    if (!signal.horizon.Empty()) columns.push_back({"Clearance", 9});
    if (columns.empty()) return;
    ShowColumns(sink, columns);
    for (const TableRow& row : rows) {
        const SignalFigures& figures = row.signal;
        std::vector<std::string> cells;
        if (figures.inclinometer) cells.push_back(Cell(*figures.inclinometer));
        if (figures.motorAngle) {
            const double angle = *figures.motorAngle;
            cells.push_back(Cell(std::fabs(angle)) + (angle < 0.0 ? " W" : " E"));
            cells.push_back(" " + CommandBytes(figures.diseqc));
        }
        if (figures.clearance) {
            cells.push_back(Cell(*figures.clearance) +
                            (*figures.clearance < 0.0 ? " blocked" : ""));
        }
        ShowCells(sink, row.entry.name, columns, cells);
    }
}

void ShowSignalBlocks(OutputSink& sink, std::span<const TableRow> rows,
                      const SignalRequest& signal) {
    const std::optional<double> beamwidth = signal.Beamwidth();
    const bool dishBlock = signal.offset || signal.motor || !signal.horizon.Empty();
    if (beamwidth || dishBlock) PrintLineEnd(sink, FailureSite::ScreenRow);
    if (beamwidth) {
        ShowLine(sink, "Half-power beamwidth " + Decimals(*beamwidth) + " degrees: a " +
                           ShortNumber(signal.diameter.value_or(kDefaultDishDiameter)) +
                           " m dish at " + ShortNumber(signal.frequency) + " GHz");
    }
    ShowDishBlock(sink, rows, signal);
    if (signal.sunOutages) {
        PrintLineEnd(sink, FailureSite::ScreenRow);
        ShowLine(sink, "Sun outages in " + std::to_string(signal.day.year) + ", UTC");
        constexpr BlockColumn kColumns[] = {
            {"Day", 12}, {"Start", 10}, {"Peak", 10}, {"End", 8}, {"Angle", 7}};
        ShowColumns(sink, kColumns);
        for (const TableRow& row : rows) {
            std::string_view name = row.entry.name;
            if (row.signal.sunOutages.empty()) {
                ShowCells(sink, name, kColumns, std::array{std::string("none")});
            }
            for (const OutageTimes& outage : row.signal.sunOutages) {
                const std::array cells{UtcIsoTime(outage.peak).substr(0, 10),
                                       ClockTime(outage.start), ClockTime(outage.peak),
                                       ClockTime(outage.end), Cell(outage.angle)};
                ShowCells(sink, name, kColumns, cells);
                name = {};
            }
        }
    }
    if (signal.sunCompass) {
        PrintLineEnd(sink, FailureSite::ScreenRow);
        ShowLine(sink, "The sun at each satellite's true azimuth on " + IsoDate(signal.day) +
                           " (the site's day), UTC");
        constexpr BlockColumn kColumns[] = {{"Time", 22}, {"Sun elevation", 13}};
        ShowColumns(sink, kColumns);
        for (const TableRow& row : rows) {
            const auto& compass = row.signal.sunCompass;
            if (!compass) {
                ShowCells(sink, row.entry.name, kColumns, std::array{std::string("never")});
                continue;
            }
            std::string time = UtcIsoTime(compass->time).substr(0, 19);
            time[10] = ' ';
            ShowCells(sink, row.entry.name, kColumns,
                      std::array{time, Cell(compass->sunElevation)});
        }
    }
}

}  // namespace

}  // namespace vorn
