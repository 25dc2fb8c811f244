#pragma once

#include "Platform/Backend/BackendError.h"
#include "Platform/Backend/ListenerRegistration.h"
#include "Platform/Foundation/Dispatch.h"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// A subscriber's hold on a stream. Cancelling it (or dropping it) stops every delivery to that
// subscriber at once, even of values the database has already posted, and removes the stream's listener.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> canceller)
        : m_canceller(std::move(canceller))
    {
    }
    Subscription(Subscription&& other) noexcept
        : m_canceller(std::exchange(other.m_canceller, nullptr))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_canceller = std::exchange(other.m_canceller, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        if (auto canceller = std::exchange(m_canceller, nullptr)) {
            canceller();
        }
    }
    bool isActive() const { return static_cast<bool>(m_canceller); }

private:
    std::function<void()> m_canceller;
};

// A live stream of values read from the document database. Its listener is opened when the stream is
// made; values go to whoever is subscribed when they arrive (a value that arrives while nobody is
// subscribed is lost). A listener error ends the stream: the subscribers get the error once and nothing
// after it. Used on the main queue, where the database delivers.
template <class Value> class DocumentStream {
public:
    using ValueHandler = std::function<void(const Value&)>;
    using ErrorHandler = std::function<void(const BackendError&)>;
    // What the database's listener calls: a value, or the error that ends the stream.
    using Sink = std::function<void(std::expected<Value, BackendError>)>;

    // `open` registers the listener with the sink it is given.
    static DocumentStream opened(const std::function<ListenerRegistration(Sink)>& open)
    {
        DocumentStream stream;
        stream.m_state->registration = open([weakState = std::weak_ptr(stream.m_state)](auto outcome) {
            if (const auto state = weakState.lock()) {
                state->deliver(std::move(outcome));
            }
        });
        return stream;
    }

    // A stream that opens no listener and ends with `error` as soon as it is subscribed to.
    static DocumentStream failed(BackendError error)
    {
        DocumentStream stream;
        stream.m_state->pendingError = std::move(error);
        return stream;
    }

    Subscription subscribe(ValueHandler onValue, ErrorHandler onError) const
    {
        const int id = m_state->nextSubscriberId++;
        m_state->subscribers.emplace(id, Subscriber{std::move(onValue), std::move(onError)});
        if (m_state->pendingError) {
            // Posted, as the database's own deliveries are: never inside the call that subscribed.
            Dispatch::onMain([weakState = std::weak_ptr(m_state), error = *m_state->pendingError] {
                if (const auto state = weakState.lock()) {
                    state->deliver(std::unexpected(error));
                }
            });
        }
        return Subscription([state = m_state, id] {
            state->subscribers.erase(id);
            state->registration.remove();
        });
    }

private:
    struct Subscriber {
        ValueHandler onValue;
        ErrorHandler onError;
    };

    struct State {
        ~State() { registration.remove(); }

        void deliver(std::expected<Value, BackendError> outcome)
        {
            // Handlers may cancel their own subscription; walk a copy.
            const auto current = subscribers;
            if (outcome) {
                for (const auto& [id, subscriber] : current) {
                    if (subscribers.contains(id)) {
                        subscriber.onValue(*outcome);
                    }
                }
                return;
            }
            subscribers.clear();
            registration.remove();
            pendingError.reset();
            for (const auto& [id, subscriber] : current) {
                subscriber.onError(outcome.error());
            }
        }

        ListenerRegistration registration;
        std::map<int, Subscriber> subscribers;
        std::optional<BackendError> pendingError;
        int nextSubscriberId = 0;
    };

    DocumentStream() = default;

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
