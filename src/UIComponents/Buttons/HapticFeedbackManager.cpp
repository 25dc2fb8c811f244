/*
 * Turns a haptic pattern into calls on a shared engine: the three strengths become impacts, the
 * three outcomes become notifications, and a selection change has a call of its own.
 */
#include "UIComponents/Buttons/HapticFeedbackManager.h"

#include "Platform/PlatformSet.h"

// The engine is looked up once, here, so a manager keeps the one that was current when it was
// built.
HapticFeedbackManager::HapticFeedbackManager()
    : HapticFeedbackManager(PlatformSet::current().haptics)
{
}

HapticFeedbackManager::HapticFeedbackManager(std::shared_ptr<Haptics> haptics)
    : m_haptics(std::move(haptics))
{
}

void HapticFeedbackManager::generate(HapticFeedback feedback)
{
    // Preparing comes right before firing, with the same style, so a caller needs no warm-up call
    // of its own.
    const auto impact = [this](Haptics::ImpactStyle style) {
        m_haptics->prepareImpact(style);
        m_haptics->impactOccurred(style);
    };
    switch (feedback) {
    case HapticFeedback::light:
        impact(Haptics::ImpactStyle::light);
        break;
    case HapticFeedback::medium:
        impact(Haptics::ImpactStyle::medium);
        break;
    case HapticFeedback::heavy:
        impact(Haptics::ImpactStyle::heavy);
        break;
    case HapticFeedback::error:
        m_haptics->notificationOccurred(Haptics::NotificationType::error);
        break;
    case HapticFeedback::warning:
        m_haptics->notificationOccurred(Haptics::NotificationType::warning);
        break;
    case HapticFeedback::success:
        m_haptics->notificationOccurred(Haptics::NotificationType::success);
        break;
    case HapticFeedback::selectionChanged:
        m_haptics->selectionChanged();
        break;
    case HapticFeedback::none:
        break;
    }
}
