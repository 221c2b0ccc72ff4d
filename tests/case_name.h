// The name a case of a parameterized test goes by: the `name` of its row in the table, so
// that the name says what the case is and stays the same from build to build.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
