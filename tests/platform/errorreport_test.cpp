// The report of errors that nothing else caught, when no program installed one (a program
// without windows): the text goes to the standard error. (The error box a windowed program
// installs is checked with the background calls, in tests/common.)
#include <gtest/gtest.h>
#include <string>

#include "platform/BackgroundCall.h"

using namespace kv;

TEST(ErrorReport, WithoutAReportTheTextGoesToStandardError) {
    platform::ErrorReport old = platform::setErrorReport(nullptr);
    testing::internal::CaptureStderr();
    platform::reportError(QStringLiteral("server unreachable (test)"));
    const std::string err = testing::internal::GetCapturedStderr();
    platform::setErrorReport(std::move(old));
    EXPECT_NE(err.find("server unreachable (test)"), std::string::npos) << err;
}
