// The manual page and --help tell the same story: the same options, the same key notation and
// the same exit statuses, and every option they name is one the command line takes.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/options/options.h"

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

// Each option's value by its name, as "--name VALUE" in the help and as ".BI --name " VALUE""
// in the manual ("" for an option without one).
std::map<std::string, std::string> optionValues(const std::string& text, const std::string& pattern) {
    std::map<std::string, std::string> values;
    std::regex re(pattern, std::regex::multiline);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        values[(*it)[1].str()] = (*it)[2].str();
    return values;
}

TEST(Manual, GivesEachOptionTheValueOfTheHelp) {
    const auto help = optionValues(section(helpText(), "Options:", "Keys in play"),
                                   std::string("^  (") + OPTION + ")(?: ([A-Z][A-Z:.]*))?");
    const auto manual = optionValues(section(manualText(), ".SH OPTIONS", ".SH"),
                                     std::string("^\\.BI? (") + OPTION + ")(?: \" ([A-Z][A-Z:.]*)\")?");
    EXPECT_EQ(help.at("--clock"), "HH:MM:SS.CC");
    EXPECT_EQ(manual, help);
}

// Each exit status with what it says, its words run together in lower case: the help's lines
// "  STATUS  words" and their indented rest, the manual's ".B STATUS" and the lines after it.
std::map<std::string, std::string> statuses(const std::string& text, const std::regex& start) {
    std::map<std::string, std::string> said;
    std::string* current = nullptr;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, start)) {
            current = &said[m[1].str()];
            *current = m[2].str();
        } else if (current && !line.empty() && line[0] != '.') {
            *current += " " + line;
        } else if (line.starts_with(".SH")) {
            current = nullptr;
        }
    }
    for (auto& [status, words] : said) {
        words = std::regex_replace(words, std::regex(R"(\s+)"), " ");
        words = std::regex_replace(words, std::regex(R"(^ | $|\.$)"), "");
        for (char& c : words) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return said;
}

TEST(Manual, TellsTheExitStatusesOfTheHelp) {
    const auto help = statuses(section(helpText(), "Exit status:"), std::regex(R"(  (\S+)  (.*))"));
    const auto manual =
        statuses(section(manualText(), ".SH EXIT STATUS", ".SH"), std::regex(R"(\.B (\S+)()$)"));
    std::set<std::string> names;
    for (const auto& [status, words] : help) names.insert(status);
    EXPECT_EQ(names, (std::set<std::string>{"0", "1", "2", "128+N"}));
    EXPECT_EQ(manual, help);
    EXPECT_NE(help.at("1").find("the recording"), std::string::npos);
}
