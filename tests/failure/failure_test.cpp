/*
 * Checks how a failure ends a run: FailRun throws a RunEnding with a code and a location, and
 * AtStatement supplies the location when the failure has none. Catch and the two small failing
 * functions provide the endings to look at.
 */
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
    // Reached only when nothing was thrown; the failure is already recorded, and the empty ending
    // just lets the caller go on.
    return {};
}

void FailAtPrinterClose() { FailRun(FailureCode::DeviceIoError, FailureSite::PrinterClose); }
void FailUnplaced() { FailRun(FailureCode::Overflow); }

TEST(FailureTest, AFailureIsReportedAtItsNamedSite) {
    const RunEnding ending = Catch(FailAtPrinterClose);
    EXPECT_EQ(ending.kind, EndingKind::Failure);
    EXPECT_EQ(ending.code, FailureCode::DeviceIoError);
    EXPECT_EQ(ending.where, LocationOf(FailureSite::PrinterClose));
    // Literal numbers back up the line above, which alone would still pass if the table behind
    // LocationOf changed.
    EXPECT_EQ(ending.where, (FailureLocation{0xCCF4, 0x0014}));
}

// The statement names a failure that has no site of its own and leaves one
// that has a site alone, however deep the statements are nested.
TEST(FailureTest, TheStatementNamesAFailureThatHasNoSiteOfItsOwn) {
    const auto at = [](FailureSite statement, void (*fail)()) {
        try {
            // The outer RuleLine must not show up in either result: the inner statement names the
            // unplaced failure first, and from then on it has a site.
            AtStatement(FailureSite::RuleLine, [&] { AtStatement(statement, fail); });
        } catch (const RunEnding& ending) {
            return ending.where;
        }
        ADD_FAILURE() << "no RunEnding thrown";
        return FailureLocation{};
    };
    EXPECT_EQ(at(FailureSite::ColumnsLine, FailUnplaced), LocationOf(FailureSite::ColumnsLine));
    EXPECT_EQ(at(FailureSite::ColumnsLine, FailAtPrinterClose),
              LocationOf(FailureSite::PrinterClose));
}

TEST(FailureTest, MessagesNameTheCodes) {
    EXPECT_EQ(FailureMessage(FailureCode::DivisionByZero), "Division by zero");
    EXPECT_EQ(FailureMessage(FailureCode::InputPastEnd), "Input past end of file");
}

}  // namespace
}  // namespace vorn
