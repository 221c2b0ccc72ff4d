// Screenshot names.
#include "platform/display/screenshot_name.h"

#include <cstdio>

std::string screenshotPath(const std::string& folder, const std::tm& local,
                           const std::function<bool(const std::string&)>& taken) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0; zero-padded fields, largest unit first, make
    // names sort by time.
    std::snprintf(stamp, sizeof stamp, "vornham-%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // Without a folder the name stays relative; a leading "/" would put it in the root.
    std::string base = folder.empty() ? std::string(stamp) : folder + "/" + stamp;
    std::string path = base + ".png";
    for (int counter = 2; taken(path); ++counter) path = base + "-" + std::to_string(counter) + ".png";
    return path;
}
