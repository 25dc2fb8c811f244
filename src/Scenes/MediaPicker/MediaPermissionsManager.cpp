/*
 * Keeps a reference to the analytics manager and offers one shared instance, built on first use.
 */
#include "Scenes/MediaPicker/MediaPermissionsManager.h"

#include "Managers/AnalyticsManager.h"

MediaPermissionsManager::MediaPermissionsManager(AnalyticsManager& analyticsManager)
    : m_analyticsManager(analyticsManager)
{
}

MediaPermissionsManager& MediaPermissionsManager::shared()
{
    static MediaPermissionsManager manager(AnalyticsManager::shared());
    return manager;
}
