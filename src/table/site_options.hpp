#pragma once
// The site given on the command line: the options' values checked and read
// into the dialogue's numbers.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/site.hpp"
#include "table/command_line.hpp"
#include "table/option_angle.hpp"
#include "text/text_charset.hpp"

namespace vorn {

// What is wrong with one of the values, without the program's name, e.g.
// "invalid argument '95' for '--latitude': beyond 90 degrees".
struct SiteOptionError {
    std::string text;
};

// Why a name cannot be taken: in a UTF-8 locale (`utf8`) bytes that are not
// UTF-8 or a control character (C0, DEL, C1); in any other, where each byte
// is a code page 437 character, C0 or DEL; in either, more than 255
// characters. Nothing for a name that can.
enum class NameProblem { NotUtf8, ControlCharacter, TooLong };
std::optional<NameProblem> NameProblemOf(std::string_view name, bool utf8);

// One angle option read by ReadOptionAngle, or its refusal naming the
// option and the value.
std::variant<float, SiteOptionError> ReadAngleOption(std::string_view option,
                                                     std::string_view value,
                                                     const AngleRules& rules);

// The four values checked and read, in the order of the dialogue's questions:
// the name as it stands, at most 255 characters and no control character:
// when `utf8` (the locale's set is UTF-8) UTF-8 characters, C0, DEL and C1
// refused, and bytes that are not UTF-8 too; otherwise bytes, each a code page
// 437 character, C0 and DEL refused. The latitude, longitude and variation by
// ReadAngleOption, so that each is the dialogue's value for the same numbers.
std::variant<Site, SiteOptionError> ReadSiteOptions(const TableOptions& options, bool utf8);

// The site as the printed report takes it, whose name is in code page 437
// like a typed answer: the name is read in the locale's set, as typed or
// redirected answers are (a character the code page lacks is dropped, as a
// refused key is); in the C locale each byte is its code already.
Site SiteInConsoleCharacters(const Site& site, const TextCharset& locale);

// A name read in the same way, for the printed report.
std::string NameInConsoleCharacters(const std::string& name, const TextCharset& locale);

// A name in UTF-8, for what is drawn or written in it whatever the locale:
// as it stands in a UTF-8 locale, else read as NameInConsoleCharacters reads
// it and its codes' glyphs written in UTF-8.
std::string NameInUtf8(const std::string& name, const TextCharset& locale);

}  // namespace vorn
