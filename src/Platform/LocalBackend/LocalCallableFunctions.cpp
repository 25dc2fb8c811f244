/*
 * Carries a call from the caller to a worker thread and its outcome back to the main thread. The
 * handler, the user id and the stop token are gathered on the calling thread, so the worker
 * depends on none of the locked state. A timeout answers the caller but does not stop the handler,
 * whose late outcome is dropped.
 */
#include "Platform/LocalBackend/LocalCallableFunctions.h"

#include "Platform/Foundation/Dispatch.h"

namespace {

// Whichever of the answer and the timeout reaches the main queue first settles the call; the other is
// dropped. Both run on the main thread, so a plain flag suffices.
struct PendingCall {
    CallableFunctions::Completion completion;
    bool settled = false;

    void settle(std::expected<nlohmann::json, BackendError> outcome)
    {
        // The flag is set before the completion runs. With a timeout of 5 seconds and an answer
        // after 7, the first sets it and the second finds it true.
        if (!std::exchange(settled, true)) {
            completion(std::move(outcome));
        }
    }
};

constexpr int maxConcurrentCalls = 4;

} // namespace

LocalCallableFunctions::LocalCallableFunctions(CurrentUserId currentUserId)
    : m_currentUserId(std::move(currentUserId))
{
    m_workers.setMaxThreadCount(maxConcurrentCalls);
}

// Waits for queued and running handlers but does not ask them to stop; stop() does both.
LocalCallableFunctions::~LocalCallableFunctions()
{
    m_workers.waitForDone();
}

// Registering a name again replaces its handler; calls already started keep their own copy.
void LocalCallableFunctions::registerFunction(const QString& name, Handler handler)
{
    const std::lock_guard lock(m_mutex);
    m_handlers[name] = std::move(handler);
}

// Returns a copy so that the handler runs without the mutex held and may itself use this object.
std::optional<LocalCallableFunctions::Handler> LocalCallableFunctions::handler(const QString& name) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_handlers.find(name);
    return found == m_handlers.end() ? std::nullopt : std::optional<Handler>(found->second);
}

void LocalCallableFunctions::call(const QString& name, const nlohmann::json& data, std::chrono::milliseconds timeout,
                                  Completion completion)
{
    if (isStopped()) {
        return;
    }
    auto pending = std::make_shared<PendingCall>(PendingCall{std::move(completion)});
    const std::optional<Handler> function = handler(name);
    if (!function) {
        Dispatch::onMain([pending, name] {
            pending->settle(std::unexpected(
                BackendError(BackendError::Code::notFound, QStringLiteral("No function named \"%1\".").arg(name))));
        });
        return;
    }
    // The clock starts here, not when a worker is free: with four long calls running, a fifth can
    // time out while still queued.
    Dispatch::onMainAfter(timeout, [pending] {
        pending->settle(std::unexpected(BackendError(BackendError::Code::deadlineExceeded,
                                                     QStringLiteral("The function did not answer in time."))));
    });
    // The user is fixed at the time of the call; a sign-in while the call is queued does not
    // change it.
    const CallContext context{.userId = m_currentUserId ? m_currentUserId() : std::nullopt,
                              .stop = m_stopSource.get_token()};
    m_workers.start([pending, function = *function, context, data] {
        // A call still queued when the functions stop is not started at all.
        std::expected<nlohmann::json, BackendError> outcome =
            context.stop.stop_requested() ? std::unexpected(stoppedError()) : function(context, data);
        Dispatch::onMain([pending, outcome = std::move(outcome)]() mutable { pending->settle(std::move(outcome)); });
    });
}

void LocalCallableFunctions::waitForIdle()
{
    m_workers.waitForDone();
}

void LocalCallableFunctions::requestStop()
{
    {
        const std::lock_guard lock(m_mutex);
        // Refuses new calls before the token is set. A call that had already passed the check is
        // caught by the token test in its worker.
        m_stopped = true;
    }
    m_stopSource.request_stop();
}

void LocalCallableFunctions::stop()
{
    requestStop();
    m_workers.waitForDone();
}

BackendError LocalCallableFunctions::stoppedError()
{
    return BackendError(BackendError::Code::cancelled, QStringLiteral("The app is closing."));
}

bool LocalCallableFunctions::isStopped() const
{
    const std::lock_guard lock(m_mutex);
    return m_stopped;
}
