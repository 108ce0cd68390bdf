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

double Finite(double result) {
    if (!std::isfinite(result)) FailRun(FailureCode::Overflow);
    return result;
}

void CheckAngle(double radians) {
    // A not-a-number argument cannot arise from the checked operations; it is
    // refused here all the same rather than passed on.
    if (!(std::fabs(radians) <= kAngleLimit)) FailRun(FailureCode::IllegalFunctionCall);
}

}  // namespace

float StoreFloat(double value) {
    // Tested before converting: converting an out-of-range double is
    // undefined, and a NaN is no storable value either.
    if (!(std::fabs(value) < kFloatOverflowBound)) FailRun(FailureCode::Overflow);
    return static_cast<float>(value);
}

double CheckedDivide(double dividend, double divisor) {
    if (divisor == 0.0) {
        FailRun(dividend == 0.0 || std::isnan(dividend) ? FailureCode::Overflow
                                                        : FailureCode::DivisionByZero);
    }
    return Finite(dividend / divisor);
}

double CheckedMultiply(double a, double b) { return Finite(a * b); }

double CheckedAdd(double a, double b) { return Finite(a + b); }

double CheckedSubtract(double a, double b) { return Finite(a - b); }

double CheckedSqrt(double value) {
    if (value < 0.0) FailRun(FailureCode::IllegalFunctionCall);
    return Finite(std::sqrt(value));
}

double CheckedSin(double radians) {
    CheckAngle(radians);
    return std::sin(radians);
}

double CheckedCos(double radians) {
    CheckAngle(radians);
    return std::cos(radians);
}

double CheckedTan(double radians) {
    CheckAngle(radians);
    return std::tan(radians);
}

double CheckedAtan(double value) { return Finite(std::atan(value)); }

}  // namespace vorn
