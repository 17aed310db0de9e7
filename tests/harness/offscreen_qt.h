// The Qt platform for tests of the view: Qt's offscreen platform, no screen needed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/qt/qt_platform.h"

namespace tv::test {

// `config_file`: a configuration of the offscreen platform (its screens: a JSON file), none for a
// screen of 1920 x 1200 on which every window shows at its own size (on Qt's default screen of
// 800 x 600 the windows would fit themselves to it).
inline std::unique_ptr<platform::qt::QtPlatform> offscreen_qt_platform(const std::string& config_file = {}) {
    static int argc = 1;
    static char name[] = "talvenor-tests";
    static char* argv[] = {name, nullptr};
    std::string config = config_file;
    if (config.empty()) {
        config = (std::filesystem::temp_directory_path() / ("talvenor-large-screen-" + std::to_string(getpid()) + ".json"))
                     .string();
        std::ofstream(config) << R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1920, "height": 1200}]})";
    }
    std::string qpa = "offscreen:configfile=" + config;
    ::setenv("QT_QPA_PLATFORM", qpa.c_str(), 1);
    auto qt = std::make_unique<platform::qt::QtPlatform>(argc, argv);
    if (config_file.empty()) std::filesystem::remove(config);  // read as the platform started
    qt->install();
    return qt;
}

}  // namespace tv::test
