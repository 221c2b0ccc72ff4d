// What every test process sets up first: a configuration folder of its own, so that the window
// runs the tests make remember their settings there and never in the user's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

class OwnConfigurationFolder : public ::testing::Environment {
public:
    void SetUp() override {
        std::string name = (std::filesystem::temp_directory_path() / "vornham-config-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
        folder_ = name;
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new OwnConfigurationFolder);

}  // namespace
