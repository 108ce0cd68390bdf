#pragma once
#include <string>

namespace vorn {

// The observer's site, filled once by the site questions.
struct Site {
    std::string city;                // as typed, 0 to 255 characters
    float latitude = 0.0f;           // degrees north
    float longitude = 0.0f;          // degrees west
    float magneticVariation = 0.0f;  // degrees, added to every azimuth
};

struct LookAngles {
    float elevation = 0.0f;  // degrees above the horizon; negative below it
    float azimuth = 0.0f;    // degrees, magnetic variation included
};

}  // namespace vorn
