#pragma once
// Floating-point arithmetic that ends the run on a fault instead of producing
// an infinity or a not-a-number. Each fault is found by an explicit test
// around the operation (never by the sticky flags or a signal, which the
// optimiser does not keep in step with the statements), and is reported
// through FailRun at the calling statement.

#include "failure/failure.hpp"

namespace vorn {

// Rounds to a 32-bit float. A value whose float would be infinite is an
// overflow; values up to FLT_MAX plus half a unit round down to FLT_MAX.
float StoreFloat(double value, SourceLocation where = SourceLocation::current());

// A zero divisor: a non-zero dividend is a division by zero, a zero dividend
// is an invalid operation (overflow), which takes precedence.
double CheckedDivide(double dividend, double divisor,
                     SourceLocation where = SourceLocation::current());
double CheckedMultiply(double a, double b, SourceLocation where = SourceLocation::current());
double CheckedAdd(double a, double b, SourceLocation where = SourceLocation::current());
double CheckedSubtract(double a, double b, SourceLocation where = SourceLocation::current());

// The square root of a negative number is an illegal function call.
double CheckedSqrt(double value, SourceLocation where = SourceLocation::current());

// Angle functions on radians: any argument up to 2^31 in magnitude is
// accepted (beyond 2^27 with whatever accuracy is left); above that the call
// is illegal. Their results for accepted arguments are always finite.
double CheckedSin(double radians, SourceLocation where = SourceLocation::current());
double CheckedCos(double radians, SourceLocation where = SourceLocation::current());
double CheckedTan(double radians, SourceLocation where = SourceLocation::current());
double CheckedAtan(double value, SourceLocation where = SourceLocation::current());

}  // namespace vorn
