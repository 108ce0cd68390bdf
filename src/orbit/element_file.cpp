/*
 * Reads a whole catalogue of element sets and hands it to the reader for its form. ReadElementFile
 * gathers the stream under a size limit and passes the text to ReadElementSets, which refuses
 * blank or binary text, drops a byte order mark and lets FormOf choose among the four readers.
 * Refusals made here go through Fail, which puts the file name in front of the reason.
 */
#include "orbit/element_file.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "text/number_text.hpp"
#include "orbit/omm_csv.hpp"
#include "orbit/omm_json.hpp"
#include "orbit/omm_record.hpp"
#include "orbit/omm_xml.hpp"
#include "orbit/two_line_sets.hpp"

namespace vorn::orbit {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Fail(std::string_view fileName, const std::string& what) {
    throw ElementsError(std::string(fileName) + ": " + what);
}

}  // namespace

ElementForm FormOf(std::string_view text) {
    // ReadElementSets has already dropped the mark; this serves callers that pass a raw text.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    // A blank text has no form of its own and counts as two-line sets.
    if (first == std::string_view::npos) return ElementForm::TwoLine;
    if (text[first] == '<') return ElementForm::OmmXml;
    if (text[first] == '[' || text[first] == '{') return ElementForm::OmmJson;
    // Without a line feed, npos - first still exceeds what is left, so the line is the whole rest.
    std::string_view line = text.substr(first, text.find('\n', first) - first);
    if (!line.empty() && line[0] == '"') line.remove_prefix(1);
    // The key ends at a comma or a closing quote, so quoted and bare column names compare alike.
    const std::string_view key = TrimBlanks(line.substr(0, line.find_first_of(",\"")));
    // The comma is required as well, so a satellite's name line that happens to equal an OMM key
    // is not taken for a CSV header.
    const bool omm = line.find(',') != std::string_view::npos &&
                     std::find(kOmmKeys.begin(), kOmmKeys.end(), key) != kOmmKeys.end();
    return omm ? ElementForm::OmmCsv : ElementForm::TwoLine;
}

std::vector<ElementSet> ReadElementSets(std::string_view text, std::string_view fileName) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        Fail(fileName, "the file is empty");
    }
    // A first pass without a branch a byte, which the compiler vectorizes;
    // the byte and its line are looked for only when there is one.
    const auto isControl = [](char c) {
        // Compared unsigned: where char is signed, bytes from 0x80 up would be negative and count
        // as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || byte == 0x7F;
    };
    bool any = false;
    for (char c : text) any |= isControl(c);
    if (any) {
        const auto control = std::find_if(text.begin(), text.end(), isControl);
        // Lines count from 1: the line feeds before the byte, plus one.
        const auto line = 1 + std::count(text.begin(), control, '\n');
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(*control));
        Fail(fileName,
             "not a text file: the byte " + std::string(code) + " on line " + std::to_string(line));
    }
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<ElementSet> sets;
    switch (FormOf(text)) {
        case ElementForm::TwoLine: sets = ReadTwoLineSets(text, fileName); break;
        case ElementForm::OmmXml: sets = ReadOmmXml(text, fileName); break;
        case ElementForm::OmmJson: sets = ReadOmmJson(text, fileName); break;
        case ElementForm::OmmCsv: sets = ReadOmmCsv(text, fileName); break;
    }
    if (sets.empty()) Fail(fileName, "the file holds no element set");
    return sets;
}

std::vector<ElementSet> ReadElementFile(std::istream& in, std::string_view fileName) {
    std::string text;
    char block[1 << 16];
    // The last block is usually short, which fails the read yet leaves gcount above 0, so it is
    // still appended; the read after it yields 0 and ends the loop.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        // Tested before appending, so the text never grows past the limit; a file of exactly that
        // size passes.
        if (text.size() + static_cast<std::size_t>(in.gcount()) > kMaxElementFileBytes) {
            Fail(fileName, "larger than " + std::to_string(kMaxElementFileBytes >> 20) +
                               " MB, more than any catalogue of element sets");
        }
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also sets the fail state, so only bad() tells a read error from a normal
    // end.
    if (in.bad()) Fail(fileName, "cannot be read");
    return ReadElementSets(text, fileName);
}

}  // namespace vorn::orbit
