#pragma once

#include <memory>

#include "app/ScreenRegistry.h"

// The application's eighteen screens for a test, created and destroyed as start-up and the end
// of the program do; screens() reaches them while they live.
inline std::unique_ptr<ScreenRegistry>& testScreens() {
    static std::unique_ptr<ScreenRegistry> registry;
    return registry;
}
inline ScreenRegistry& screens() {
    return *testScreens();
}
inline void createScreens() {
    testScreens() = std::make_unique<ScreenRegistry>();
}
inline void destroyScreens() {
    testScreens().reset();
}
