/*
 * Runs the checked arithmetic on ordinary, extreme and invalid operands and compares the outcome
 * of each with a table of failure codes. The operations report a fault by throwing RunEnding, so
 * CodeOf turns a thrown ending, or its absence, into one comparable code. A second test runs a
 * fault inside AtStatement and checks the location that the ending then carries.
 */
#include "engine/checked_math.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "failure/failure.hpp"

namespace vorn {
namespace {

// An operation that simply returns counts as Normal, so rows that must succeed go through the same
// comparison as the faults. An exception of another type is not caught here.
FailureCode CodeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const RunEnding& ending) {
        return ending.code;
    }
    return FailureCode::Normal;
}

TEST(CheckedMathTest, FaultsAndTheirCodes) {
    constexpr double kTwo31 = 2147483648.0;
    // FLT_MAX is 0x1.fffffep127 and the next step up would be 2^128; this value lies midway.
    // Rounding to nearest even takes it to infinity, so it must overflow, while the double just
    // below it still stores as FLT_MAX.
    constexpr double kFloatHalfwayAboveMax = 0x1.ffffffp127;
    struct Case {
        std::string name;
        std::function<void()> operation;
        FailureCode code;
    };
    // Zero over zero is expected as Overflow, unlike a nonzero number over zero. The cosine
    // accepts a magnitude of exactly 2^31 and refuses the next double above it.
    const Case cases[] = {
        {"store FLT_MAX", [] { StoreFloat(FLT_MAX); }, FailureCode::Normal},
        {"store just below the halfway point",
         [] { EXPECT_EQ(StoreFloat(std::nextafter(kFloatHalfwayAboveMax, 0.0)), FLT_MAX); },
         FailureCode::Normal},
        {"store the halfway point", [] { StoreFloat(kFloatHalfwayAboveMax); },
         FailureCode::Overflow},
        {"store minus the halfway point", [] { StoreFloat(-kFloatHalfwayAboveMax); },
         FailureCode::Overflow},
        {"store 1e300", [] { StoreFloat(1e300); }, FailureCode::Overflow},
        {"store underflows quietly", [] { EXPECT_EQ(StoreFloat(1e-50), 0.0f); },
         FailureCode::Normal},
        {"1 / 0", [] { CheckedDivide(1.0, 0.0); }, FailureCode::DivisionByZero},
        {"-2 / -0", [] { CheckedDivide(-2.0, -0.0); }, FailureCode::DivisionByZero},
        {"0 / 0 is invalid", [] { CheckedDivide(0.0, 0.0); }, FailureCode::Overflow},
        {"quotient too large", [] { CheckedDivide(1e300, 1e-300); }, FailureCode::Overflow},
        {"product too large", [] { CheckedMultiply(1e200, -1e200); }, FailureCode::Overflow},
        {"sum too large", [] { CheckedAdd(DBL_MAX, DBL_MAX); }, FailureCode::Overflow},
        {"difference too large", [] { CheckedSubtract(-DBL_MAX, DBL_MAX); }, FailureCode::Overflow},
        {"root of -1", [] { CheckedSqrt(-1.0); }, FailureCode::IllegalFunctionCall},
        {"root of -0", [] { EXPECT_EQ(CheckedSqrt(-0.0), 0.0); }, FailureCode::Normal},
        {"cos at 2^31", [] { CheckedCos(-kTwo31); }, FailureCode::Normal},
        {"cos beyond 2^31", [] { CheckedCos(std::nextafter(kTwo31, 3e9)); },
         FailureCode::IllegalFunctionCall},
        {"sin beyond 2^31", [] { CheckedSin(-3e9); }, FailureCode::IllegalFunctionCall},
        {"tan beyond 2^31", [] { CheckedTan(3e9); }, FailureCode::IllegalFunctionCall},
        {"tan near a right angle is large, not a fault",
         [] { EXPECT_GT(std::fabs(CheckedTan(1.5707963267948966)), 1e15); }, FailureCode::Normal},
        {"atan of a huge value", [] { EXPECT_NEAR(CheckedAtan(1e308), 1.5707963, 1e-7); },
         FailureCode::Normal},
    };
    for (const Case& c : cases) EXPECT_EQ(CodeOf(c.operation), c.code) << c.name;
}

// The operation leaves the site to the statement that runs it.
TEST(CheckedMathTest, FaultIsReportedAtTheCallingStatement) {
    try {
        AtStatement(FailureSite::AzimuthTerm, [] { CheckedDivide(3.0, 0.0); });
    } catch (const RunEnding& ending) {
        EXPECT_EQ(ending.code, FailureCode::DivisionByZero);
        EXPECT_EQ(ending.where, LocationOf(FailureSite::AzimuthTerm));
        // Returning here leaves the ADD_FAILURE below for the case where nothing was thrown.
        return;
    }
    ADD_FAILURE() << "no fault reported";
}

}  // namespace
}  // namespace vorn
