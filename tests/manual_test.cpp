// The manual page and --help tell the same story: the same options, the same key notation and
// the same exit statuses, and every option they name is one the command line takes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/options.h"

namespace {

// The manual page's source as plain text: font changes dropped and "\-" read as "-".
std::string manualText() {
    std::ifstream in(std::string(VORNHAM_SOURCE_DIR) + "/man/vornham.6.in");
    EXPECT_TRUE(in) << "the manual page is missing";
    std::ostringstream raw;
    raw << in.rdbuf();
    std::string text = std::regex_replace(raw.str(), std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The part of `text` from the line that starts with `from` up to the line that starts with
// `to`, or to the end when `to` is empty.
std::string section(const std::string& text, const std::string& from, const std::string& to = {}) {
    std::size_t start = text.find("\n" + from);
    EXPECT_NE(start, std::string::npos) << from;
    if (start == std::string::npos) return {};
    std::size_t end = to.empty() ? std::string::npos : text.find("\n" + to, start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::set<std::string> matches(const std::string& text, const std::string& pattern, int group = 0) {
    std::set<std::string> found;
    std::regex re(pattern, std::regex::multiline);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert((*it)[group].str());
    return found;
}

const char* const OPTION = R"(--[a-z][a-z-]*)";

}  // namespace

TEST(Manual, ListsTheOptionsOfTheHelp) {
    std::string help = helpText();
    std::string manual = manualText();
    std::set<std::string> helpOptions =
        matches(section(help, "Options:", "Keys in play"), std::string("^  (") + OPTION + ")", 1);
    std::set<std::string> manualOptions =
        matches(section(manual, ".SH OPTIONS", ".SH"), std::string("^\\.BI? (") + OPTION + ")", 1);
    EXPECT_GE(helpOptions.size(), 10u);
    EXPECT_EQ(manualOptions, helpOptions);
    // Options mentioned anywhere else are among them.
    for (const std::string& text : {help, manual})
        for (const std::string& option : matches(text, OPTION))
            EXPECT_TRUE(helpOptions.contains(option)) << option << " is mentioned but not listed";
}

TEST(Manual, EveryListedOptionIsTakenByTheCommandLine) {
    for (const std::string& option : matches(helpText(), OPTION)) {
        ParsedOptions parsed = parseOptions({option});
        EXPECT_EQ(parsed.error.find("unknown option"), std::string::npos) << parsed.error;
    }
}

TEST(Manual, TellsTheKeyNotationOfTheHelp) {
    const char* const STEP = R"(<[^<> ]+>)";
    std::set<std::string> helpSteps = matches(section(helpText(), "Key notation:", "Each step"), STEP);
    std::set<std::string> manualSteps = matches(section(manualText(), ".SH KEY NOTATION", ".SH"), STEP);
    EXPECT_GE(helpSteps.size(), 20u);
    EXPECT_EQ(manualSteps, helpSteps);
}

TEST(Manual, TellsTheExitStatusesOfTheHelp) {
    std::set<std::string> helpStatuses =
        matches(section(helpText(), "Exit status:"), R"(^  ([0-9]+)  )", 1);
    std::set<std::string> manualStatuses =
        matches(section(manualText(), ".SH EXIT STATUS", ".SH"), R"(^\.B ([0-9]+)$)", 1);
    EXPECT_EQ(helpStatuses, (std::set<std::string>{"0", "1", "2"}));
    EXPECT_EQ(manualStatuses, helpStatuses);
}
