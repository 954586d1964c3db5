#include "kit/Log.h"

#include <gtest/gtest.h>

namespace LogTestCases {

// A single bit from 1 to 16 picks the letter E, W, I, D or V. Flags 0 and 3 keep the separator
// with no letter, while 17 and 32 lose the prefix altogether.
TEST(LogTest, LineFormatByFlag)
{
    struct Case {
        int flag;
        const char* line;
    };
    const Case cases[] = {
        {1, "E | Push | failed\n"}, {2, "W | Push | failed\n"}, {4, "I | Push | failed\n"},
        {8, "D | Push | failed\n"}, {16, "V | Push | failed\n"}, {3, " | Push | failed\n"},
        {0, " | Push | failed\n"},  {17, "Push | failed\n"},    {32, "Push | failed\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::formatLogLine(c.flag, "Push | failed"), QString::fromUtf8(c.line)) << c.flag;
}

} // namespace LogTestCases
