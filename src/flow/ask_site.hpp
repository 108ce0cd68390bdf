#pragma once
#include <functional>
#include <string>

#include "model/text_screen.hpp"
#include "engine/site.hpp"

namespace vorn {

// The site questions: the location, the latitude and longitude as degrees and
// minutes, and the magnetic variation. `editLine` reads one typed line.
Site AskSite(TextScreen& screen, const std::function<std::string()>& editLine);

}  // namespace vorn
