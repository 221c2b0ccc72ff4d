// The name of a screenshot the player saves (Print Screen in the window, the page's download):
// vornham-YYYYMMDD-HHMMSS.png in the screenshot folder, with -2, -3, ... appended when a shot
// of the same second is already there.
#pragma once

#include <ctime>
#include <functional>
#include <string>

// The first free name for a shot taken at `local`; `taken` says whether a path is in use.
std::string screenshotPath(const std::string& folder, const std::tm& local,
                           const std::function<bool(const std::string&)>& taken);
