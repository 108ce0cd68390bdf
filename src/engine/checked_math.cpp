#include "engine/checked_math.hpp"

#include <cmath>

#include "failure/failure.hpp"

namespace vorn {

namespace {

// FLT_MAX plus half a unit in its last place: from here on (ties go to the
// even neighbour, which is infinity) a double rounds to an infinite float.
constexpr double kFloatOverflowBound = 0x1.ffffffp127;

// Largest argument magnitude the angle functions take.
constexpr double kAngleLimit = 2147483648.0;  // 2^31

double Finite(double result, SourceLocation where) {
    if (!std::isfinite(result)) {
        FailRun(FailureCode::Overflow, where);
    }
    return result;
}

void CheckAngle(double radians, SourceLocation where) {
    // A not-a-number argument cannot arise from the checked operations; it is
    // refused here all the same rather than passed on.
    if (!(std::fabs(radians) <= kAngleLimit)) {
        FailRun(FailureCode::IllegalFunctionCall, where);
    }
}

}  // namespace

float StoreFloat(double value, SourceLocation where) {
    // Tested before converting: converting an out-of-range double is
    // undefined, and a NaN is no storable value either.
    if (!(std::fabs(value) < kFloatOverflowBound)) {
        FailRun(FailureCode::Overflow, where);
    }
    return static_cast<float>(value);
}

double CheckedDivide(double dividend, double divisor, SourceLocation where) {
    if (divisor == 0.0) {
        FailRun(dividend == 0.0 || std::isnan(dividend) ? FailureCode::Overflow
                                                        : FailureCode::DivisionByZero,
                where);
    }
    return Finite(dividend / divisor, where);
}

double CheckedMultiply(double a, double b, SourceLocation where) { return Finite(a * b, where); }

double CheckedAdd(double a, double b, SourceLocation where) { return Finite(a + b, where); }

double CheckedSubtract(double a, double b, SourceLocation where) { return Finite(a - b, where); }

double CheckedSqrt(double value, SourceLocation where) {
    if (value < 0.0) {
        FailRun(FailureCode::IllegalFunctionCall, where);
    }
    return Finite(std::sqrt(value), where);
}

double CheckedSin(double radians, SourceLocation where) {
    CheckAngle(radians, where);
    return std::sin(radians);
}

double CheckedCos(double radians, SourceLocation where) {
    CheckAngle(radians, where);
    return std::cos(radians);
}

double CheckedTan(double radians, SourceLocation where) {
    CheckAngle(radians, where);
    return std::tan(radians);
}

double CheckedAtan(double value, SourceLocation where) { return Finite(std::atan(value), where); }

}  // namespace vorn
