/*
 * Sends attribution tokens for user actions and keeps, in user defaults, a record of what has gone
 * out. Both the flow counter and the consent answer end in track, which looks up an event's tokens
 * and passes them to the attribution backend. Two stored values carry the state: the list of
 * events whose first-time token was sent, and the number of flows. The consent answer goes to
 * analytics as well.
 */
#include "Managers/AdjustManager.h"

#include "Platform/PlatformSet.h"

#include <algorithm>

AdjustManager::AdjustManager(UserDefaultsManager& userDefaultsManager, AnalyticsManager& analyticsManager,
                             std::shared_ptr<Attribution> attribution)
    : m_userDefaultsManager(userDefaultsManager)
    , m_analyticsManager(analyticsManager)
    , m_attribution(std::move(attribution))
{
}

AdjustManager& AdjustManager::shared()
{
    static AdjustManager instance(UserDefaultsManager::shared(), AnalyticsManager::shared(),
                                  PlatformSet::current().attribution);
    return instance;
}

void AdjustManager::track(AdjustEvent event)
{
    const AdjustEventTokens tokens = AdjustEventTokens::of(event);
    if (tokens.firstTimeToken) {
        // A list that is missing or does not decode counts as empty.
        auto sent = m_userDefaultsManager.getObject<std::vector<AdjustEvent>>(firstTimeEventsKey)
                        .value_or(std::vector<AdjustEvent>{});
        if (std::ranges::find(sent, event) == sent.end()) {
            // The event joins the stored list before its token goes out, so a later call finds it
            // there and sends the regular token alone.
            sent.push_back(event);
            (void)m_userDefaultsManager.setObject(sent, firstTimeEventsKey);
            m_attribution->trackEvent(*tokens.firstTimeToken);
        }
    }
    m_attribution->trackEvent(tokens.token);
}

void AdjustManager::trackFullFlow()
{
    // Holds the number of flows before this one: the second call reads 1 and adds fullFlow2, the
    // fifth reads 4 and adds fullFlow5. It is raised only after the events are tracked.
    const qint64 completedFlows = m_userDefaultsManager.userDefaults().integer(fullFlowCounterKey);
    if (completedFlows == 1) {
        track(AdjustEvent::fullFlow2);
    } else if (completedFlows == 4) {
        track(AdjustEvent::fullFlow5);
    }
    track(AdjustEvent::fullFlow);
    m_userDefaultsManager.userDefaults().setInteger(completedFlows + 1, fullFlowCounterKey);
}

void AdjustManager::handleTrackingAuthorization(Attribution::TrackingStatus status,
                                                const std::function<void(bool)>& completion)
{
    switch (status) {
    case 0:
        m_analyticsManager.send(QStringLiteral("trackingAlertNotDetermined"));
        break;
    case 1:
        m_analyticsManager.send(QStringLiteral("trackingAlertRestricted"));
        break;
    case 2:
        m_analyticsManager.send(QStringLiteral("trackingAlertDenied"));
        track(AdjustEvent::trackingDenied);
        break;
    case 3:
        m_analyticsManager.send(QStringLiteral("trackingAlertAuthorized"));
        track(AdjustEvent::trackingAllow);
        break;
    default:
        m_analyticsManager.send(QStringLiteral("trackingAlertUnknownState"));
        break;
    }
    // Runs before this method returns and after the events are sent; every status but 3, unknown
    // ones included, gives false.
    completion(status == 3);
}
