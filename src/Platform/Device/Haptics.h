#pragma once

// The device's haptic engine: impacts of three strengths, the three notification patterns and the
// selection tick. The desktop has no engine and plays nothing.
class Haptics {
public:
    enum class ImpactStyle { light, medium, heavy };
    enum class NotificationType { success, warning, error };

    virtual ~Haptics() = default;
    // Wakes the engine so that the impact that follows plays without delay.
    virtual void prepareImpact(ImpactStyle style) = 0;
    virtual void impactOccurred(ImpactStyle style) = 0;
    virtual void notificationOccurred(NotificationType type) = 0;
    virtual void selectionChanged() = 0;
};

class DesktopHaptics final : public Haptics {
public:
    void prepareImpact(ImpactStyle) override {}
    void impactOccurred(ImpactStyle) override {}
    void notificationOccurred(NotificationType) override {}
    void selectionChanged() override {}
};
