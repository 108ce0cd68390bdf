#pragma once
// A number written with a fixed number of decimals, as every figure of the
// table and the chart is: rounded once from the exact binary value, a half
// away from zero (40.125 to two decimals is 40.13, -0.125 is -0.13), and a
// value that rounds to zero written without a sign (0.00, never -0.00).

#include <string>

namespace vorn {

// `decimals` is 0 to 30; infinities and NaN are written as to_chars does.
std::string FixedDecimals(double value, int decimals);

}  // namespace vorn
