#pragma once
// The site given on the command line, read as the dialogue reads its answers.

#include <string>
#include <variant>

#include "engine/site.hpp"
#include "run/command_line.hpp"

namespace vorn {

// What is wrong with one of the values, without the program's name, e.g.
// "invalid argument '40' for '--latitude': degrees and minutes wanted (D,M)".
struct SiteOptionError {
    std::string text;
};

// The latitude and longitude as two numbers each ("D,M"), the variation as
// one, with the number rules of the dialogue; degrees and minutes combined
// and stored as the dialogue stores them; the name as it stands, at most 255
// characters. Needs all four values. A conversion whose sum leaves the float
// range ends the run with Overflow (RunEnding), as it does in the dialogue.
std::variant<Site, SiteOptionError> ReadSiteOptions(const TableOptions& options);

// The site as the printed report takes it, whose name is in code page 437
// like a typed answer: in a UTF-8 locale (`utf8`) the name is read as UTF-8,
// as typed or redirected answers are (a character the code page lacks is
// dropped, as a refused key is); in any other locale each byte is its code
// already.
Site SiteInConsoleCharacters(const Site& site, bool utf8);

// A name read in the same way, for the printed report.
std::string NameInConsoleCharacters(const std::string& name, bool utf8);

}  // namespace vorn
