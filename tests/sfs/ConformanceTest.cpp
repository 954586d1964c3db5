// The messages of the server's error codes: a code without a message of its own still names itself and its
// parameters.
#include "sfs/ErrorCodes.h"
#include <gtest/gtest.h>

namespace ConformanceTestCases {

using sfs::ErrorCodes;

TEST(Conformance, CodesWithoutAMessageNameTheCodeAndTheirParameters)
{
    EXPECT_EQ(ErrorCodes::message(41, {}), QStringLiteral("Server error 41"));
    EXPECT_EQ(ErrorCodes::message(99, {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("Server error 99: a, b"));
    EXPECT_EQ(ErrorCodes::message(ErrorCodes::kGeneric, {}), QStringLiteral("Server error 28"));
}

} // namespace ConformanceTestCases
