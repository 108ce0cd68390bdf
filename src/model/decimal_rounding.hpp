#pragma once
// The rounding of a decimal number as typed values are formed: the exact
// value rounded once to a binary significand of 64 bits, that rounded to a
// double. Worked out in integers, so the digits are the same on every machine
// whatever its long double is (80-bit on x86-64, 128-bit on aarch64).

#include <cstdint>

namespace vorn {

// significand x 10^scale, rounded to nearest with ties to even first to 64
// significant bits, then to the 53 of a double. The significand is 1 to
// 10^18 - 1 and the value between 10^-46 and 10^39 (the scale -63 to 38),
// where both formats are normal.
double RoundDecimalThroughExtended(std::uint64_t significand, int scale);

}  // namespace vorn
