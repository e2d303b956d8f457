// The crash file's name, worked out from the clock by arithmetic alone (the handler may call nothing
// else), over dates that catch the calendar's corners.
#include "platform/os/CrashReport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CrashReport, TheFileIsNamedAfterTheUtcDateAndTime)
{
    struct Case {
        long long seconds;
        const char* name;
    };
    const Case cases[] = {
        {0, "crash-19700101-000000.txt"},
        {951868799, "crash-20000229-235959.txt"},   // a leap day of a year divisible by 400
        {1798140273, "crash-20261224-192433.txt"},
        {4107585605, "crash-21000301-120005.txt"},  // 2100 has no 29 February
    };
    for (const Case& c : cases) {
        char name[32];
        platform::CrashFileName(c.seconds, name);
        EXPECT_EQ(std::string(c.name), name) << c.seconds;
    }
}

}  // namespace
