#pragma once

#include "Platform/Backend/RemoteConfigSource.h"
#include "Platform/Foundation/Dispatch.h"

#include <map>
#include <optional>

// A remote configuration whose remote values, fetch and activation failures and update announcements a
// test sets. Completions are posted to the main queue, as the real ones are. Main thread only.
class FakeRemoteConfigSource final : public RemoteConfigSource {
public:
    void setDefaults(const RemoteConfigValues& values) override { defaults = values; }
    RemoteConfigValue configValue(const QString& key) const override
    {
        return RemoteConfigValue(active.contains(key) ? active.value(key) : defaults.value(key));
    }
    void fetch(FetchCompletion completion) override
    {
        ++fetchCount;
        if (fetchError) {
            Dispatch::onMain([completion, error = *fetchError] { completion(std::unexpected(error)); });
            return;
        }
        fetched = remote;
        Dispatch::onMain([completion] { completion({}); });
    }
    void activate(ActivateCompletion completion) override
    {
        if (activationError) {
            Dispatch::onMain([completion, error = *activationError] { completion(std::unexpected(error)); });
            return;
        }
        const bool changed = fetched && *fetched != active;
        if (fetched) {
            active = *std::exchange(fetched, std::nullopt);
        }
        Dispatch::onMain([completion, changed] { completion(changed); });
    }
    int addOnConfigUpdateListener(UpdateListener listener) override
    {
        listeners.emplace(nextRegistration, std::move(listener));
        return nextRegistration++;
    }
    void removeUpdateListener(int registration) override { listeners.erase(registration); }

    // Announces newer remote values (waiting for the next activation) or an error to every listener.
    void announce(std::expected<void, AnyError> announcement = {})
    {
        if (announcement) {
            fetched = remote;
        }
        for (const auto& [registration, listener] : listeners) {
            Dispatch::onMain([listener, announcement] { listener(announcement); });
        }
    }

    // Forgets the remote side and the recordings; the installed defaults and the listeners stay, as the
    // service that installed them does.
    void clear()
    {
        active.clear();
        fetched.reset();
        remote.clear();
        fetchError.reset();
        activationError.reset();
        fetchCount = 0;
    }

    RemoteConfigValues defaults;
    RemoteConfigValues active;
    std::optional<RemoteConfigValues> fetched;
    // What the next fetch or announcement brings.
    RemoteConfigValues remote;
    std::optional<AnyError> fetchError;
    std::optional<AnyError> activationError;
    int fetchCount = 0;
    std::map<int, UpdateListener> listeners;
    int nextRegistration = 1;
};
