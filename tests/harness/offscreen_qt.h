// The Qt platform for tests of the view: Qt's offscreen platform, no screen needed.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/qt/qt_platform.h"

namespace tv::test {

// `config_file`: a configuration of the offscreen platform (its screens: a JSON file), none for
// Qt's default screen of 800 x 600.
inline std::unique_ptr<platform::qt::QtPlatform> offscreen_qt_platform(const std::string& config_file = {}) {
    static int argc = 1;
    static char name[] = "talvenor-tests";
    static char* argv[] = {name, nullptr};
    std::string qpa = config_file.empty() ? "offscreen" : "offscreen:configfile=" + config_file;
    ::setenv("QT_QPA_PLATFORM", qpa.c_str(), 1);
    auto qt = std::make_unique<platform::qt::QtPlatform>(argc, argv);
    qt->install();
    return qt;
}

}  // namespace tv::test
