// The names screenshots are saved under: by the second, counted within it.
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "platform/display/screenshot_name.h"

// Each call gets the same fixed time, so only the set of taken names can change the answer: the
// second picture within a second ends in -2, the third in -3.
TEST(ScreenshotPath, NamesByTheSecondAndCountsWithinIt) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    // std::tm counts months from 0, so 2 is March and prints as 03.
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    std::set<std::string> taken;
    auto isTaken = [&](const std::string& p) { return taken.count(p) > 0; };
    EXPECT_EQ(screenshotPath("shots", t, isTaken), "shots/vornham-20240307-090503.png");
    EXPECT_EQ(screenshotPath("", t, isTaken), "vornham-20240307-090503.png");  // the page's
    taken.insert("shots/vornham-20240307-090503.png");
    EXPECT_EQ(screenshotPath("shots", t, isTaken), "shots/vornham-20240307-090503-2.png");
    taken.insert("shots/vornham-20240307-090503-2.png");
    EXPECT_EQ(screenshotPath("shots", t, isTaken), "shots/vornham-20240307-090503-3.png");
}
