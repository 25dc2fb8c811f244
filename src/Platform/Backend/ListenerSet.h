#pragma once

#include "Platform/Backend/ListenerRegistration.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Registered callbacks of one kind. A registration outlives the set safely, and a callback removed while
// its notification is in flight is not called (callers check `isRegistered` through the weak handle).
template <class Listener> class ListenerSet {
public:
    struct Entry {
        Listener listener;
    };

    ListenerRegistration add(Listener listener)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener)});
        int id;
        {
            const std::lock_guard lock(m_state->mutex);
            id = m_state->nextId++;
            m_state->entries.emplace(id, entry);
        }
        return ListenerRegistration([weakState = std::weak_ptr(m_state), id] {
            if (const auto state = weakState.lock()) {
                const std::lock_guard lock(state->mutex);
                state->entries.erase(id);
            }
        });
    }

    // The live entries, held weakly: an entry removed before its turn comes is skipped.
    std::vector<std::weak_ptr<Entry>> entries() const
    {
        const std::lock_guard lock(m_state->mutex);
        std::vector<std::weak_ptr<Entry>> result;
        for (const auto& [id, entry] : m_state->entries) {
            result.push_back(entry);
        }
        return result;
    }

    // The entry registered last, for a caller that delivers its first state right away.
    std::weak_ptr<Entry> newest() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->entries.empty() ? std::weak_ptr<Entry>() : m_state->entries.rbegin()->second;
    }

private:
    struct State {
        std::mutex mutex;
        std::map<int, std::shared_ptr<Entry>> entries;
        int nextId = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
