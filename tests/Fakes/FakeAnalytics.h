/*
 * Keeps what is logged or set in vectors so a test can read it back in order of arrival.
 * Recording, reading and clearing those vectors take one mutex, so calls may come from several
 * threads, and readers get copies that later events do not change.
 */
#pragma once

#include "Platform/Backend/Analytics.h"

#include <mutex>
#include <vector>

class FakeAnalytics final : public Analytics {
public:
    struct Event {
        QString name;
        /* No value means the event was logged without parameters, which stays distinct from an
           empty JSON object. */
        std::optional<nlohmann::json> parameters;
    };

    void logEvent(const QString& name, const std::optional<nlohmann::json>& parameters) override
    {
        const std::lock_guard lock(m_mutex);
        m_events.push_back({name, parameters});
    }
    void setUserId(const QString& userId) override
    {
        const std::lock_guard lock(m_mutex);
        m_userIds.push_back(userId);
    }
    void setUserProperty(const QString& name, const QString& value) override
    {
        const std::lock_guard lock(m_mutex);
        m_userProperties.emplace_back(name, value);
    }
    std::optional<QString> appInstanceId() const override { return instanceId; }

    std::vector<Event> events() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<QString> eventNames() const
    {
        std::vector<QString> names;
        /* Goes through events(), which takes the lock and returns a copy. Locking here as well
           would deadlock, since std::mutex is not recursive. */
        for (const auto& event : events()) {
            names.push_back(event.name);
        }
        return names;
    }
    std::vector<QString> userIds() const
    {
        const std::lock_guard lock(m_mutex);
        return m_userIds;
    }
    std::vector<std::pair<QString, QString>> userProperties() const
    {
        const std::lock_guard lock(m_mutex);
        return m_userProperties;
    }
    /* Empties the three records together under one lock; instanceId keeps its value. */
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_events.clear();
        m_userIds.clear();
        m_userProperties.clear();
    }

    std::optional<QString> instanceId = QStringLiteral("fake-app-instance");

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    std::vector<QString> m_userIds;
    std::vector<std::pair<QString, QString>> m_userProperties;
};
