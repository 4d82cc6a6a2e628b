#pragma once

// The end of every test program's main. GoogleTest passes a run whose filter matched
// nothing, and every test ctest starts is such a filtered run: a renamed suite or a
// removed input would turn it green with nothing checked. Here a run in which no test
// ran (or every one was skipped) fails.

#include <gtest/gtest.h>

#include <cstdio>

namespace test_support {

inline int runTests()
{
    const int status = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests))
        return status;
    const auto& unit = *::testing::UnitTest::GetInstance();
    if (unit.test_to_run_count() == unit.skipped_test_count()) {
        std::fprintf(stderr, "No test ran: the filter \"%s\" matches none that can run.\n",
            GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    return status;
}

} // namespace test_support
