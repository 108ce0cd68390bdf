#pragma once
// An angle of the site from its degrees and minutes, as the site questions
// take them: two numbers combined by plain addition.

#include "failure/failure.hpp"

namespace vorn {

// degrees + minutes / 60, each step stored as a 32-bit float (so -33 and 30
// give -32.5, and minutes of 60 or more simply add up). A sum beyond the float
// range ends the run with Overflow, reported at `where`.
float CombineDegreesMinutes(float degrees, float minutes, FailureSite where);

}  // namespace vorn
