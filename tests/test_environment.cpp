// What every test process sets up first: a configuration folder of its own, so that the window
// runs the tests make remember their settings there and never in the user's. (The Windows
// window remembers nothing, and its tests start no program.)
#ifndef _WIN32

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "temp_folder.h"

namespace {

class OwnConfigurationFolder : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<TempFolder>();
        setenv("XDG_CONFIG_HOME", folder_->path().c_str(), 1);
    }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<TempFolder> folder_;
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new OwnConfigurationFolder);

}  // namespace

#endif  // _WIN32
