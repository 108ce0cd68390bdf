#include "failure/failure.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

RunEnding Catch(void (*fail)()) {
    try {
        fail();
    } catch (const RunEnding& ending) {
        return ending;
    }
    ADD_FAILURE() << "no RunEnding thrown";
    return {};
}

void FailHere() { FailRun(FailureCode::Overflow); }
void FailThere() { FailRun(FailureCode::Overflow); }

TEST(FailureTest, LocationIdentifiesTheStatement) {
    const RunEnding first = Catch(FailHere);
    const RunEnding again = Catch(FailHere);
    const RunEnding other = Catch(FailThere);
    EXPECT_EQ(first.kind, EndingKind::Failure);
    EXPECT_EQ(first.code, FailureCode::Overflow);
    EXPECT_EQ(first.where.segment, again.where.segment);
    EXPECT_EQ(first.where.offset, again.where.offset);
    EXPECT_EQ(first.where.segment, other.where.segment);  // same module
    EXPECT_NE(first.where.offset, other.where.offset);    // different statement
}

TEST(FailureTest, ModuleNumberIgnoresTheDirectory) {
    const auto a = LocationOf(SourceLocation::current());
    EXPECT_NE(a.segment, 0);
    EXPECT_EQ(FailureMessage(FailureCode::DivisionByZero), "Division by zero");
    EXPECT_EQ(FailureMessage(FailureCode::InputPastEnd), "Input past end of file");
}

}  // namespace
}  // namespace vorn
