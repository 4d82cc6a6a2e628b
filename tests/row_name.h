#pragma once

// Parameterised rows carry their own name, so a failing row reports which one it is and
// every row runs even when another fails.

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct RowName {
    template<typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return std::string(info.param.name);
    }
};

} // namespace test_support
