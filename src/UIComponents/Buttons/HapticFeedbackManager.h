#pragma once

#include "Platform/Device/Haptics.h"
#include "UIComponents/Buttons/HapticFeedback.h"

#include <memory>

// Plays haptic patterns at once on the device's engine. Each component holds its own.
class HapticFeedbackManager {
public:
    // The engine of the process's platform set.
    HapticFeedbackManager();
    explicit HapticFeedbackManager(std::shared_ptr<Haptics> haptics);

    // Impacts are prepared, then fired; notifications are fired unprepared; none plays nothing.
    void generate(HapticFeedback feedback);

private:
    std::shared_ptr<Haptics> m_haptics;
};
