#pragma once
// Floating-point arithmetic that ends the run on a fault instead of producing
// an infinity or a not-a-number. Each fault is found by an explicit test
// around the operation (never by the sticky flags or a signal, which the
// optimiser does not keep in step with the statements), and is reported
// through FailRun as a failure of the statement that runs the operation
// (AtStatement names it).

#include "failure/failure.hpp"

namespace vorn {

// Rounds to a 32-bit float. A value whose float would be infinite is an
// overflow; values up to FLT_MAX plus half a unit round down to FLT_MAX.
float StoreFloat(double value);

// A zero divisor: a non-zero dividend is a division by zero, a zero dividend
// is an invalid operation (overflow), which takes precedence.
double CheckedDivide(double dividend, double divisor);
double CheckedMultiply(double a, double b);
double CheckedAdd(double a, double b);
double CheckedSubtract(double a, double b);

// The square root of a negative number is an illegal function call.
double CheckedSqrt(double value);

// Angle functions on radians: any argument up to 2^31 in magnitude is
// accepted (beyond 2^27 with whatever accuracy is left); above that the call
// is illegal. Their results for accepted arguments are always finite.
double CheckedSin(double radians);
double CheckedCos(double radians);
double CheckedTan(double radians);
double CheckedAtan(double value);

}  // namespace vorn
