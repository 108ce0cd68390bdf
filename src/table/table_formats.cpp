/*
 * Computes a row of figures for each satellite and writes the rows as text, CSV or JSON.
 * ComputeTable fills in the angles, the skew and the dish's figures; tracks, outages and sun
 * compass times are only read here, so the caller adds them to the rows before FormattedTable
 * runs. The text table passes the heading and each row through a redirected screen model and puts
 * the signal's figures in blocks after them, while CSV and JSON set them beside each satellite.
 * Values are rounded as they are written, not in the rows, and the three formats share the same
 * two-decimal rounding.
 */
#include "table/table_formats.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/lnb_skew.hpp"
#include "engine/look_angles.hpp"
#include "model/screen_sink.hpp"
#include "model/text_screen.hpp"
#include "report/report_blocks.hpp"
#include "table/site_options.hpp"
#include "text/decimals.hpp"
#include "text/text_charset.hpp"
#include "text/utf8.hpp"

namespace vorn {

std::vector<TableRow> ComputeTable(const Site& site, std::span<const CatalogueEntry> slots,
                                   const SignalRequest& signal) {
    // The true azimuth is the azimuth the same arithmetic gives without the
    // variation, rather than the variation taken off again, which would
    // round twice.
    Site trueNorth = site;
    trueNorth.magneticVariation = 0.0f;
    std::vector<TableRow> rows;
    for (const CatalogueEntry& entry : slots) {
        // The braces fill TableRow by position, up to `signal`, so a field added among these in
        // the struct shifts the values after it. `track` keeps its default of none.
        TableRow row{entry, {}, LnbSkew(site, entry.orbitLongitude), 0.0f, false, {}};
        const VectorLookAngles angles = ComputeTableLookAngles(site, entry.orbitLongitude);
        row.angles.elevation = angles.elevation;
        // A missing azimuth becomes 0, which is also due north, so a reader of the row has to test
        // `vertical` before using either azimuth.
        row.angles.azimuth = angles.azimuth.value_or(0.0f);
        row.trueAzimuth =
            ComputeTableLookAngles(trueNorth, entry.orbitLongitude).azimuth.value_or(0.0f);
        row.vertical = !angles.azimuth;
        // Reads the elevation, true azimuth and vertical mark set just above, so it has to stay
        // after them.
        row.signal = DishFigures(site, entry.orbitLongitude, row.angles.elevation, row.trueAzimuth,
                                 row.vertical, signal);
        rows.push_back(row);
    }
    return rows;
}

namespace {

// Names in UTF-8 go through the screen one code a character, as the
// dialogue's names in code page 437 do, so that the name column holds 20
// characters and a name moves to a line of its own after as many characters
// as there: while a name is shown, each character beyond ASCII stands in as a
// code of its own from 128 up, and the text gets it back.
class StandIns {
public:
    explicit StandIns(bool utf8) : utf8_(utf8) {}

    // The name with its characters beyond ASCII stood in for; as it is in a
    // set of one byte a character, or when it holds more than 128 different
    // ones (a name too long for any line either way).
    std::string Take(std::string_view name) {
        // The numbering starts afresh for each name, so the text shown for one name has to go
        // through GiveBack before the next Take; later its codes would stand for other characters.
        characters_.clear();
        if (!utf8_) return std::string(name);
        std::string codes;
        for (std::size_t at = 0; at < name.size();) {
            char32_t code = 0;
            // A byte that is not UTF-8 has length 0; raised to 1, it moves the loop on and is
            // treated as a character of its own, so that it comes back unchanged.
            const std::size_t length =
                std::max<std::size_t>(Utf8CharacterAt(name.substr(at), code), 1);
            const std::string_view character = name.substr(at, length);
            at += length;
            if (length == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
                codes += character;
                continue;
            }
            auto found = std::find(characters_.begin(), characters_.end(), character);
            if (found == characters_.end()) {
                // The codes 128 to 255 leave room for 128 characters. With the list cleared,
                // GiveBack copies its text unchanged, which the raw name returned here needs.
                if (characters_.size() == 128) {
                    characters_.clear();
                    return std::string(name);
                }
                // insert returns an iterator to the new element, which stays usable even when the
                // vector has moved its storage.
                found = characters_.insert(found, std::string(character));
            }
            // A repeated character gets its first code again: in "üéü" the codes are 128, 129,
            // 128.
            codes.push_back(static_cast<char>(128 + (found - characters_.begin())));
        }
        return codes;
    }

    // The text with every stand-in given back.
    std::string GiveBack(std::string_view text) const {
        std::string back;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            // A code without an entry is copied as it is. That covers the names in one-byte sets,
            // for which the list is empty.
            if (code >= 128 && code - 128u < characters_.size()) {
                back += characters_[code - 128u];
            } else {
                back += c;
            }
        }
        return back;
    }

private:
    bool utf8_;
    std::vector<std::string> characters_;  // code 128 + i stands for [i]
};

// A figure of the signal's with the table's two decimals.
std::string Decimals(double value) { return FixedDecimals(value, 2); }

// A value as given, in its shortest form: 0.6, 11.7.
std::string ShortNumber(double value) {
    std::array<char, 32> buffer{};
    // to_chars writes no terminating zero, so the string is built from the range up to `ptr`. The
    // shortest form of a double has at most 24 characters, so the buffer suffices.
    return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr};
}

std::string SignalBlocks(std::span<const TableRow> rows, const SignalRequest& signal,
                         const TextCharset& names);

}  // namespace

std::string TextTable(const Site& site, std::span<const TableRow> rows, const TextCharset& names,
                      const SignalRequest& signal) {
    // The screen model of a run whose output is redirected, at the width it
    // has without a terminal, so that long names break where they break there.
    TextScreen screen = MakeTextScreen(80, 25);
    RedirectOutput(screen);
    ScreenSink sink(screen);
    StandIns standIns(names.utf8);
    std::string shown;
    Site heading = site;
    heading.city = standIns.Take(site.city);
    ShowScreenHeading(sink, heading);
    shown += standIns.GiveBack(TakeRedirected(screen));
    for (const TableRow& row : rows) {
        CatalogueEntry entry = row.entry;
        // Cut first, so that no more than 20 characters need a stand-in.
        if (names.utf8) entry.name = Utf8Prefix(row.entry.name, 20);
        entry.name = standIns.Take(entry.name);
        if (row.vertical) {
            ShowScreenRowWithoutAzimuth(sink, entry, row.angles.elevation);
        } else {
            ShowScreenRow(sink, entry, row.angles);
        }
        std::string line = standIns.GiveBack(TakeRedirected(screen));
        // The mark goes in front of the CR LF, hence the size less 2. The unrounded excursion is
        // compared, so 0.104 is marked and reads "moves 0.10", while exactly kMarkedExcursion is
        // not marked.
        if (row.track && row.track->excursion > kMarkedExcursion && line.ends_with("\r\n")) {
            line.insert(line.size() - 2, "moves " + TwoDecimals(row.track->excursion));
        }
        shown += line;
    }

    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Only a CR directly before an LF is dropped; one standing alone stays in the text.
        if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') continue;
        text.push_back(shown[i]);
    }
    // The blocks end their lines in a plain LF already, so they are added after the CRs are taken
    // out.
    return text + SignalBlocks(rows, signal, names);
}

std::string TwoDecimals(float value) { return FixedDecimals(static_cast<double>(value), 2); }

namespace {

// The value rounded as TwoDecimals rounds it, in hundredths, brought by
// whole turns into 0 up to 36000, so that a value rounded up to a full turn
// comes out as 0.
long long TurnedHundredths(double degrees) {
    // Rounding comes before the whole turns: 359.996 becomes 360.00, then 36000 hundredths, then
    // 0. Turned first, it would stay below 360 and be printed as 360.00.
    const std::string text = FixedDecimals(degrees, 2);
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    // llround rather than a cast, because the product can fall just short of a whole number: 0.29
    // times 100 is slightly below 29 and would be cut to 28.
    const long long hundredths = std::llround(rounded * 100.0) % 36000;
    // The remainder keeps the sign of the dividend: -5 degrees gives -500, and a turn added makes
    // 35500, or 355.00.
    return hundredths < 0 ? hundredths + 36000 : hundredths;
}

std::string FromHundredths(long long hundredths) {
    return FixedDecimals(static_cast<double>(hundredths) / 100.0, 2);
}

}  // namespace

std::string EastLongitude(float west) {
    // 79.92 W is negated to -7992 and turned to 28008, which is above 18000 and goes back to
    // -7992. Both 180 W and 180 E arrive at 18000, which is not above it, so -180.00 never comes
    // out.
    const long long east = TurnedHundredths(-static_cast<double>(west));
    return FromHundredths(east > 18000 ? east - 36000 : east);
}

std::string Bearing(float degrees) { return FromHundredths(TurnedHundredths(degrees)); }

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        // The extra quote precedes the one copied on the next line: 5" dish becomes "5"" dish".
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

namespace {

// A table with a satellite from element sets carries the tracks.
bool HasTracks(std::span<const TableRow> rows) {
    // One track is enough: the CSV header holds for the whole table, so the rows without a track
    // have to be filled up to match it.
    return std::any_of(rows.begin(), rows.end(), [](const TableRow& row) { return row.track; });
}

}  // namespace

std::string CsvTable(const Site& site, std::span<const TableRow> rows,
                     const SignalRequest& signal) {
    std::string text =
        "name,longitude,elevation,true_azimuth,magnetic_azimuth,skew,site,site_latitude,"
        "site_longitude,declination";
    const bool tracks = HasTracks(rows);
    if (tracks) {
        text +=
            ",track_elevation_min,track_elevation_max,track_azimuth_min,track_azimuth_max,"
            "track_excursion";
    }
    // The header follows `signal`, but the inclinometer, motor and clearance cells below follow
    // the figures found in each row. The rows therefore have to be computed with this same
    // request, or the cells no longer stand under their titles.
    const std::optional<double> beamwidth = signal.Beamwidth();
    if (beamwidth) text += ",beamwidth";
    if (signal.offset) text += ",inclinometer";
    if (signal.motor) text += ",motor_angle,diseqc";
    if (!signal.horizon.Empty()) text += ",clearance";
    if (signal.sunCompass) text += ",sun_compass_time,sun_compass_elevation";
    if (signal.sunOutages) text += ",outage_start,outage_peak,outage_end,outage_angle";
    text += '\n';
    // Built once, as each line repeats the site. The order has to match the last four titles of
    // the fixed header.
    const std::string siteColumns = CsvField(site.city) + ',' + TwoDecimals(site.latitude) + ',' +
                                    EastLongitude(site.longitude) + ',' +
                                    TwoDecimals(-site.magneticVariation);
    for (const TableRow& row : rows) {
        std::string line = CsvField(row.entry.name);
        line += ',' + EastLongitude(row.entry.orbitLongitude);
        line += ',' + TwoDecimals(row.angles.elevation);
        // Left empty rather than 0.00, which would read as due north.
        line += ',' + (row.vertical ? std::string() : Bearing(row.trueAzimuth));
        line += ',' + (row.vertical ? std::string() : Bearing(row.angles.azimuth));
        line += ',' + TwoDecimals(row.skew);
        line += ',';
        line += siteColumns;
        if (row.track) {
            line += ',' + TwoDecimals(row.track->elevationMin);
            line += ',' + TwoDecimals(row.track->elevationMax);
            line += ',' + Bearing(row.track->azimuthMin);
            line += ',' + Bearing(row.track->azimuthMax);
            line += ',' + TwoDecimals(row.track->excursion);
        } else if (tracks) {
            // Five commas make five empty cells, one for each track column in the header.
            line += ",,,,,";
        }
        const SignalFigures& figures = row.signal;
        if (beamwidth) line += ',' + Decimals(*beamwidth);
        if (figures.inclinometer) line += ',' + Decimals(*figures.inclinometer);
        // The motor angle decides for both columns, since the command bytes have no empty state of
        // their own.
        if (figures.motorAngle) {
            line += ',' + Decimals(*figures.motorAngle) + ',' + CommandBytes(figures.diseqc);
        }
        if (figures.clearance) line += ',' + Decimals(*figures.clearance);
        if (signal.sunCompass) {
            const auto& compass = figures.sunCompass;
            line += ',' + (compass ? UtcIsoTime(compass->time) : std::string());
            line += ',' + (compass ? Decimals(compass->sunElevation) : std::string());
        }
        // Without outages the line is complete here. With them it becomes the common beginning of
        // one line for each outage.
        if (!signal.sunOutages) {
            text += line + '\n';
            continue;
        }
        // Four commas keep the four outage cells in place for a satellite without an outage; the
        // loop after it then adds nothing.
        if (figures.sunOutages.empty()) text += line + ",,,,\n";
        for (const OutageTimes& outage : figures.sunOutages) {
            text += line + ',' + UtcIsoTime(outage.start) + ',' + UtcIsoTime(outage.peak) + ',' +
                    UtcIsoTime(outage.end) + ',' + Decimals(outage.angle) + '\n';
        }
    }
    return text;
}

namespace {

// The JSON number of a CSV field's two decimals: the double nearest to them,
// which the library writes back as its shortest form (43.07, 69.0).
double JsonNumber(const std::string& text) {
    // Reading the decimals back makes the number agree with the CSV field. The float nearest
    // 43.07, merely widened to double, would be written as about 43.0699997.
    double number = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

double JsonNumber(float value) { return JsonNumber(TwoDecimals(value)); }

// An azimuth's number, or null for a vertical row.
nlohmann::ordered_json JsonAzimuth(const TableRow& row, float azimuth) {
    if (row.vertical) return nullptr;
    return JsonNumber(Bearing(azimuth));
}

// An overload of its own, so that a double is not narrowed to float before it is rounded.
double JsonNumber(double value) { return JsonNumber(Decimals(value)); }

// The figures of one satellite that `signal` asks for, added to its object.
void AddSignalFields(nlohmann::ordered_json& satellite, const SignalFigures& figures,
                     const SignalRequest& signal) {
    using Json = nlohmann::ordered_json;
    // The dish's members follow the figures present, but the sun's two follow `signal`, because an
    // empty list or a null is an answer there and a missing member means it was not asked for.
    if (figures.inclinometer) satellite["inclinometer"] = JsonNumber(*figures.inclinometer);
    if (figures.motorAngle) {
        satellite["motor_angle"] = JsonNumber(*figures.motorAngle);
        satellite["diseqc"] = CommandBytes(figures.diseqc);
    }
    if (figures.clearance) satellite["clearance"] = JsonNumber(*figures.clearance);
    if (signal.sunOutages) {
        // Made an array explicitly: a default value would be written as null, not as [], for a
        // satellite without outages.
        Json outages = Json::array();
        for (const OutageTimes& outage : figures.sunOutages) {
            // The library reads a list made up wholly of pairs that begin with a string as an
            // object, so each outage becomes an object with these four members.
            outages.push_back({{"start", UtcIsoTime(outage.start)},
                               {"peak", UtcIsoTime(outage.peak)},
                               {"end", UtcIsoTime(outage.end)},
                               {"angle", JsonNumber(outage.angle)}});
        }
        satellite["sun_outages"] = std::move(outages);
    }
    if (signal.sunCompass) {
        const auto& compass = figures.sunCompass;
        // Both branches are wrapped in Json because the conditional needs one common type.
        satellite["sun_compass"] = compass
                                       ? Json{{"time", UtcIsoTime(compass->time)},
                                              {"sun_elevation", JsonNumber(compass->sunElevation)}}
                                       : Json(nullptr);
    }
}

}  // namespace

std::string JsonTable(const Site& site, std::span<const TableRow> rows,
                      const std::optional<ModelVariation>& model, const TextCharset& names,
                      const SignalRequest& signal) {
    // JSON is UTF-8: a name in a set of its own is read there. In the C
    // locale's bytes a name stays as it is, UTF-8 or not.
    const auto utf8 = [&names](const std::string& name) {
        return names.bytesAsCodes ? name : NameInUtf8(name, names);
    };
    // ordered_json writes members in the order they are added, where the plain json type would
    // sort them by name. The order of the assignments below is thus the order of the output.
    nlohmann::ordered_json table;
    table["site"] = {
        {"name", utf8(site.city)},
        {"latitude", JsonNumber(site.latitude)},
        {"longitude", JsonNumber(EastLongitude(site.longitude))},
        {"declination", JsonNumber(-site.magneticVariation)},
    };
    // These members, like the beamwidth further down, join the object assigned above. Assigning
    // table["site"] as a whole after them would drop them.
    if (model) {
        table["site"]["magnetic_model"] = std::string(MagneticModelName());
        table["site"]["magnetic_model_date"] = IsoDate(model->date);
    }
    const bool tracks = HasTracks(rows);
    if (const auto beamwidth = signal.Beamwidth()) {
        table["site"]["beamwidth"] = JsonNumber(*beamwidth);
    }
    nlohmann::ordered_json satellites = nlohmann::ordered_json::array();
    for (const TableRow& row : rows) {
        nlohmann::ordered_json satellite = {
            {"name", utf8(row.entry.name)},
            {"longitude", JsonNumber(EastLongitude(row.entry.orbitLongitude))},
            {"elevation", JsonNumber(row.angles.elevation)},
            {"true_azimuth", JsonAzimuth(row, row.trueAzimuth)},
            {"magnetic_azimuth", JsonAzimuth(row, row.angles.azimuth)},
            {"skew", JsonNumber(row.skew)},
        };
        if (row.track) {
            satellite["track"] = {
                {"elevation_min", JsonNumber(row.track->elevationMin)},
                {"elevation_max", JsonNumber(row.track->elevationMax)},
                {"azimuth_min", JsonNumber(Bearing(row.track->azimuthMin))},
                {"azimuth_max", JsonNumber(Bearing(row.track->azimuthMax))},
                {"excursion", JsonNumber(row.track->excursion)},
            };
        } else if (tracks) {
            // Once one satellite has a track, each of the others gets the member too, as null, so
            // that the objects keep the same shape.
            satellite["track"] = nullptr;
        }
        AddSignalFields(satellite, row.signal, signal);
        satellites.push_back(std::move(satellite));
    }
    table["satellites"] = std::move(satellites);
    // A name that is not UTF-8 gets U+FFFD for each bad byte rather than
    // making the output unreadable.
    return table.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string FormattedTable(TableFormat format, const TableSite& site,
                           std::span<const TableRow> rows, const TextCharset& names,
                           const SignalRequest& signal) {
    switch (format) {
        // CSV is given no charset, so its names go out in the bytes the rows hold, whereas JSON
        // needs the charset to bring them into UTF-8.
        case TableFormat::Csv: return CsvTable(site.site, rows, signal);
        case TableFormat::Json: return JsonTable(site.site, rows, site.model, names, signal);
        case TableFormat::Text: break;
    }
    return TextTable(site.site, rows, names, signal);
}

std::string UtcIsoTime(double seconds) {
    // The moment is rounded before it is split into fields, so a carry reaches the date: 86399.6
    // becomes 86400, which is 1970-01-02T00:00:00Z.
    const auto whole = static_cast<std::time_t>(std::llround(seconds));
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[32];
    // For a four-digit year the date takes positions 0 to 9 and the time 11 to 18. ClockTime,
    // OutageBlock and CompassBlock cut the text at these places, so a new layout here has to be
    // followed there.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string CommandBytes(const std::array<std::uint8_t, 5>& bytes) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        // The high four bits come first and both digits are written, so 0x05 is "05" and five
        // bytes give 14 characters.
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

namespace {

// A block's column: its title, and the width of its cells.
struct BlockColumn {
    std::string_view title;
    std::size_t width;
};

// The blocks' lines, written as the screen's rows: the name's column holds
// 20 characters of the name (in the set `names`), then each cell padded to
// its column's width, no blank at the end.
class Block {
public:
    explicit Block(const TextCharset& names) : names_(names) {}

    void Line(std::string_view text) {
        text_ += text;
        text_ += '\n';
    }

    void Columns(std::span<const BlockColumn> columns) {
        // The literal is as wide as the 20 characters Cells gives to the name, so that the titles
        // stand over their cells.
        std::string heading = "Satellite...........";
        for (const BlockColumn& column : columns) {
            heading += column.title;
            // The subtraction is unsigned, so a column must be at least as wide as its title;
            // "Clearance" fills its 9 exactly.
            heading.append(column.width - column.title.size(), '.');
        }
        while (heading.back() == '.') heading.pop_back();
        Line(heading);
        // Measured after the trailing dots are removed, so that the rule ends under the last
        // title.
        Line(std::string(heading.size(), '-'));
    }

    void Cells(std::string_view name, std::span<const BlockColumn> columns,
               std::span<const std::string> cells) {
        const bool utf8 = names_.utf8;
        std::string line(utf8 ? Utf8Prefix(name, 20) : name.substr(0, 20));
        // The cut to 20 characters keeps this unsigned difference from going below 0. In UTF-8 it
        // counts characters, not bytes: "Zürich" has 7 bytes but 6 characters and gets 14 blanks.
        line.append(20 - (utf8 ? Utf8Length(line) : line.size()), ' ');
        // There may be fewer cells than columns, as with a lone "none", but there must not be
        // more. A cell wider than its column is not cut and pushes the rest to the right.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            line += cells[i];
            if (i + 1 < cells.size() && cells[i].size() < columns[i].width) {
                line.append(columns[i].width - cells[i].size(), ' ');
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        Line(line);
    }

    // Moves the text out, so it is the last call on a block.
    std::string Take() { return std::move(text_); }

private:
    // Held by reference, so the charset has to outlive the block.
    const TextCharset& names_;
    std::string text_;
};

// A number right-aligned in 7, as the screen's angles stand.
std::string Cell(double value) {
    const std::string text = Decimals(value);
    // "43.07" gets two blanks in front; a text of 7 characters or more is returned whole.
    return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

// Cuts 17:22:52 out of 2027-03-01T17:22:52Z.
std::string ClockTime(double seconds) { return UtcIsoTime(seconds).substr(11, 8); }

void DishBlock(Block& block, std::span<const TableRow> rows, const SignalRequest& signal) {
    std::vector<BlockColumn> columns;
    // The columns are added in the order in which the cells are pushed below; the two have to
    // change together.
    if (signal.offset) columns.push_back({"Inclinometer", 14});
    if (signal.motor) columns.push_back({"Motor", 11}), columns.push_back({"DiSEqC", 17});
    if (!signal.horizon.Empty()) columns.push_back({"Clearance", 9});
    // Without this, a request for the sun alone would print a heading and a list of names with no
    // figures.
    if (columns.empty()) return;
    block.Columns(columns);
    for (const TableRow& row : rows) {
        const SignalFigures& figures = row.signal;
        std::vector<std::string> cells;
        if (figures.inclinometer) cells.push_back(Cell(*figures.inclinometer));
        if (figures.motorAngle) {
            const double angle = *figures.motorAngle;
            // The sign becomes a letter: -12.5 is shown as 12.50 W, and 0 counts as E.
            cells.push_back(Cell(std::fabs(angle)) + (angle < 0.0 ? " W" : " E"));
            cells.push_back(" " + CommandBytes(figures.diseqc));
        }
        if (figures.clearance) {
            // The unrounded clearance is tested, so -0.004 is shown as 0.00 and still marked as
            // blocked.
            cells.push_back(Cell(*figures.clearance) +
                            (*figures.clearance < 0.0 ? " blocked" : ""));
        }
        block.Cells(row.entry.name, columns, cells);
    }
}

void OutageBlock(Block& block, std::span<const TableRow> rows, const SignalRequest& signal) {
    block.Line("");
    block.Line("Sun outages in " + std::to_string(signal.day.year) + ", UTC");
    constexpr BlockColumn kColumns[] = {
        {"Day", 12}, {"Start", 10}, {"Peak", 10}, {"End", 8}, {"Angle", 7}};
    block.Columns(kColumns);
    for (const TableRow& row : rows) {
        std::string_view name = row.entry.name;
        if (row.signal.sunOutages.empty()) {
            block.Cells(name, kColumns, std::array{std::string("none")});
        }
        for (const OutageTimes& outage : row.signal.sunOutages) {
            // The day is that of the peak in UTC. When an outage runs across midnight, its start
            // or end is a clock time of the neighbouring day.
            const std::array cells{UtcIsoTime(outage.peak).substr(0, 10), ClockTime(outage.start),
                                   ClockTime(outage.peak), ClockTime(outage.end),
                                   Cell(outage.angle)};
            block.Cells(name, kColumns, cells);
            // The name stands on the satellite's first line only; its further days follow under a
            // blank name.
            name = {};
        }
    }
}

void CompassBlock(Block& block, std::span<const TableRow> rows, const SignalRequest& signal) {
    block.Line("");
    block.Line("The sun at each satellite's true azimuth on " + IsoDate(signal.day) +
               " (the site's day), UTC");
    constexpr BlockColumn kColumns[] = {{"Time", 22}, {"Sun elevation", 13}};
    block.Columns(kColumns);
    for (const TableRow& row : rows) {
        const auto& compass = row.signal.sunCompass;
        if (!compass) {
            block.Cells(row.entry.name, kColumns, std::array{std::string("never")});
            continue;
        }
        // Drops the Z and puts a blank for the T, as in 2027-03-01 17:22:52. The date is kept
        // because the site's day can reach into a neighbouring UTC date.
        std::string time = UtcIsoTime(compass->time).substr(0, 19);
        time[10] = ' ';
        block.Cells(row.entry.name, kColumns, std::array{time, Cell(compass->sunElevation)});
    }
}

std::string SignalBlocks(std::span<const TableRow> rows, const SignalRequest& signal,
                         const TextCharset& names) {
    Block block(names);
    const std::optional<double> beamwidth = signal.Beamwidth();
    // Repeats the conditions under which DishBlock has columns, so a new column there needs its
    // condition here as well.
    const bool dish = signal.offset || signal.motor || !signal.horizon.Empty();
    // The beamwidth line and the dish's block share this one blank line, while the two sun blocks
    // write their own. With nothing asked for, no line is written and the text table ends with its
    // rows.
    if (beamwidth || dish) block.Line("");
    if (beamwidth) {
        block.Line("Half-power beamwidth " + Decimals(*beamwidth) + " degrees: a " +
                   ShortNumber(signal.diameter.value_or(kDefaultDishDiameter)) + " m dish at " +
                   ShortNumber(signal.frequency) + " GHz");
    }
    DishBlock(block, rows, signal);
    if (signal.sunOutages) OutageBlock(block, rows, signal);
    if (signal.sunCompass) CompassBlock(block, rows, signal);
    return block.Take();
}

}  // namespace

}  // namespace vorn
