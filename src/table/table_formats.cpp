#include "table/table_formats.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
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

std::vector<TableRow> ComputeTable(const Site& site, std::span<const CatalogueEntry> slots) {
    // The true azimuth is the azimuth the same arithmetic gives without the
    // variation, rather than the variation taken off again, which would
    // round twice.
    Site trueNorth = site;
    trueNorth.magneticVariation = 0.0f;
    std::vector<TableRow> rows;
    for (const CatalogueEntry& entry : slots) {
        TableRow row{entry, {}, LnbSkew(site, entry.orbitLongitude)};
        const VectorLookAngles angles = ComputeTableLookAngles(site, entry.orbitLongitude);
        row.angles.elevation = angles.elevation;
        row.angles.azimuth = angles.azimuth.value_or(0.0f);
        row.trueAzimuth =
            ComputeTableLookAngles(trueNorth, entry.orbitLongitude).azimuth.value_or(0.0f);
        row.vertical = !angles.azimuth;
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
        characters_.clear();
        if (!utf8_) return std::string(name);
        std::string codes;
        for (std::size_t at = 0; at < name.size();) {
            char32_t code = 0;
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
                if (characters_.size() == 128) {
                    characters_.clear();
                    return std::string(name);
                }
                found = characters_.insert(found, std::string(character));
            }
            codes.push_back(static_cast<char>(128 + (found - characters_.begin())));
        }
        return codes;
    }

    // The text with every stand-in given back.
    std::string GiveBack(std::string_view text) const {
        std::string back;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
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

}  // namespace

std::string TextTable(const Site& site, std::span<const TableRow> rows, const TextCharset& names) {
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
        if (row.track && row.track->excursion > kMarkedExcursion && line.ends_with("\r\n")) {
            line.insert(line.size() - 2, "moves " + TwoDecimals(row.track->excursion));
        }
        shown += line;
    }

    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') continue;
        text.push_back(shown[i]);
    }
    return text;
}

std::string TwoDecimals(float value) { return FixedDecimals(static_cast<double>(value), 2); }

namespace {

// The value rounded as TwoDecimals rounds it, in hundredths, brought by
// whole turns into 0 up to 36000, so that a value rounded up to a full turn
// comes out as 0.
long long TurnedHundredths(double degrees) {
    const std::string text = FixedDecimals(degrees, 2);
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    const long long hundredths = std::llround(rounded * 100.0) % 36000;
    return hundredths < 0 ? hundredths + 36000 : hundredths;
}

std::string FromHundredths(long long hundredths) {
    return FixedDecimals(static_cast<double>(hundredths) / 100.0, 2);
}

}  // namespace

std::string EastLongitude(float west) {
    const long long east = TurnedHundredths(-static_cast<double>(west));
    return FromHundredths(east > 18000 ? east - 36000 : east);
}

std::string Bearing(float degrees) { return FromHundredths(TurnedHundredths(degrees)); }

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

namespace {

// A table with a satellite from element sets carries the tracks.
bool HasTracks(std::span<const TableRow> rows) {
    return std::any_of(rows.begin(), rows.end(), [](const TableRow& row) { return row.track; });
}

}  // namespace

std::string CsvTable(const Site& site, std::span<const TableRow> rows) {
    const bool tracks = HasTracks(rows);
    std::string text =
        "name,longitude,elevation,true_azimuth,magnetic_azimuth,skew,site,site_latitude,"
        "site_longitude,declination";
    if (tracks) {
        text +=
            ",track_elevation_min,track_elevation_max,track_azimuth_min,track_azimuth_max,"
            "track_excursion";
    }
    text += '\n';
    const std::string siteColumns = CsvField(site.city) + ',' + TwoDecimals(site.latitude) + ',' +
                                    EastLongitude(site.longitude) + ',' +
                                    TwoDecimals(-site.magneticVariation);
    for (const TableRow& row : rows) {
        text += CsvField(row.entry.name);
        text += ',' + EastLongitude(row.entry.orbitLongitude);
        text += ',' + TwoDecimals(row.angles.elevation);
        text += ',' + (row.vertical ? std::string() : Bearing(row.trueAzimuth));
        text += ',' + (row.vertical ? std::string() : Bearing(row.angles.azimuth));
        text += ',' + TwoDecimals(row.skew);
        text += ',';
        text += siteColumns;
        if (row.track) {
            text += ',' + TwoDecimals(row.track->elevationMin);
            text += ',' + TwoDecimals(row.track->elevationMax);
            text += ',' + Bearing(row.track->azimuthMin);
            text += ',' + Bearing(row.track->azimuthMax);
            text += ',' + TwoDecimals(row.track->excursion);
        } else if (tracks) {
            text += ",,,,,";
        }
        text += '\n';
    }
    return text;
}

namespace {

// The JSON number of a CSV field's two decimals: the double nearest to them,
// which the library writes back as its shortest form (43.07, 69.0).
double JsonNumber(const std::string& text) {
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

}  // namespace

std::string JsonTable(const Site& site, std::span<const TableRow> rows,
                      const std::optional<ModelVariation>& model, const TextCharset& names) {
    // JSON is UTF-8: a name in a set of its own is read there. In the C
    // locale's bytes a name stays as it is, UTF-8 or not.
    const auto utf8 = [&names](const std::string& name) {
        return names.bytesAsCodes ? name : NameInUtf8(name, names);
    };
    nlohmann::ordered_json table;
    table["site"] = {
        {"name", utf8(site.city)},
        {"latitude", JsonNumber(site.latitude)},
        {"longitude", JsonNumber(EastLongitude(site.longitude))},
        {"declination", JsonNumber(-site.magneticVariation)},
    };
    if (model) {
        table["site"]["magnetic_model"] = std::string(MagneticModelName());
        table["site"]["magnetic_model_date"] = IsoDate(model->date);
    }
    const bool tracks = HasTracks(rows);
    nlohmann::ordered_json satellites = nlohmann::ordered_json::array();
    for (const TableRow& row : rows) {
        satellites.push_back({
            {"name", utf8(row.entry.name)},
            {"longitude", JsonNumber(EastLongitude(row.entry.orbitLongitude))},
            {"elevation", JsonNumber(row.angles.elevation)},
            {"true_azimuth", JsonAzimuth(row, row.trueAzimuth)},
            {"magnetic_azimuth", JsonAzimuth(row, row.angles.azimuth)},
            {"skew", JsonNumber(row.skew)},
        });
        if (row.track) {
            satellites.back()["track"] = {
                {"elevation_min", JsonNumber(row.track->elevationMin)},
                {"elevation_max", JsonNumber(row.track->elevationMax)},
                {"azimuth_min", JsonNumber(Bearing(row.track->azimuthMin))},
                {"azimuth_max", JsonNumber(Bearing(row.track->azimuthMax))},
                {"excursion", JsonNumber(row.track->excursion)},
            };
        } else if (tracks) {
            satellites.back()["track"] = nullptr;
        }
    }
    table["satellites"] = std::move(satellites);
    // A name that is not UTF-8 gets U+FFFD for each bad byte rather than
    // making the output unreadable.
    return table.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string FormattedTable(TableFormat format, const TableSite& site,
                           std::span<const TableRow> rows, const TextCharset& names) {
    switch (format) {
        case TableFormat::Csv: return CsvTable(site.site, rows);
        case TableFormat::Json: return JsonTable(site.site, rows, site.model, names);
        case TableFormat::Text: break;
    }
    return TextTable(site.site, rows, names);
}

}  // namespace vorn
