#pragma once

class AnalyticsManager;

// The camera and photo-library permissions; the pickers open without asking, so it only keeps the
// analytics door it would report through.
class MediaPermissionsManager {
public:
    explicit MediaPermissionsManager(AnalyticsManager& analyticsManager);
    static MediaPermissionsManager& shared();

    AnalyticsManager& analyticsManager() const { return m_analyticsManager; }

private:
    AnalyticsManager& m_analyticsManager;
};
