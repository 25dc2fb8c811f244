#pragma once

#include "Managers/AdjustEvent.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Backend/Attribution.h"

#include <functional>
#include <memory>

// Turns user actions into attribution events: the regular token every time, the first-time token once
// per device; counts completed generation flows and reports the tracking-consent answer.
class AdjustManager {
public:
    static constexpr auto firstTimeEventsKey = UserDefaultsKey::firstTimeAdjustEvents;
    static constexpr auto fullFlowCounterKey = "fullFlowCounter";

    AdjustManager(UserDefaultsManager& userDefaultsManager, AnalyticsManager& analyticsManager,
                  std::shared_ptr<Attribution> attribution);
    static AdjustManager& shared();

    void track(AdjustEvent event);
    void trackFullFlow();
    // `status` as the consent request delivers it: 0 not determined, 1 restricted, 2 denied, 3 authorised.
    void handleTrackingAuthorization(Attribution::TrackingStatus status, const std::function<void(bool)>& completion);

private:
    UserDefaultsManager& m_userDefaultsManager;
    AnalyticsManager& m_analyticsManager;
    std::shared_ptr<Attribution> m_attribution;
};
