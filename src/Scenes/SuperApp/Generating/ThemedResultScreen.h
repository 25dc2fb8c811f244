#pragma once

#include "Models/Generation.h"
#include "Scenes/ThemeInputs/ThemeEnvironment.h"

#include <functional>
#include <memory>

class ViewController;

// The themed result screen (`ResultView`) of a new generation, presented full screen by the generating
// screen; its close ends the whole theme flow through `dismissNavigation`.
std::unique_ptr<ViewController> makeThemedResultScreen(const Generation& generation,
                                                       std::function<void()> dismissNavigation,
                                                       const ThemeEnvironment& environment);
