#pragma once

#include "Platform/Backend/CallableFunctions.h"

#include <QThreadPool>

#include <map>
#include <mutex>
#include <optional>
#include <stop_token>

// Callable functions run in-process on worker threads. Each function is registered by name; its handler
// sees the caller's user id and returns the result data or an error.
class LocalCallableFunctions final : public CallableFunctions {
public:
    struct CallContext {
        std::optional<QString> userId;
        // Requested when the functions are stopped: a long handler looks at it between its expensive steps
        // and then answers with `stoppedError()`, keeping nothing it made.
        std::stop_token stop;
    };
    using Handler =
        std::function<std::expected<nlohmann::json, BackendError>(const CallContext&, const nlohmann::json&)>;
    using CurrentUserId = std::function<std::optional<QString>()>;

    explicit LocalCallableFunctions(CurrentUserId currentUserId);
    ~LocalCallableFunctions() override;

    void registerFunction(const QString& name, Handler handler);
    void call(const QString& name, const nlohmann::json& data, std::chrono::milliseconds timeout,
              Completion completion) override;

    // Waits until every running handler has returned; their threads are ended.
    void waitForIdle();
    // For the end of the process: calls from now on are dropped without an answer and the running handlers
    // are asked to stop; returns at once.
    void requestStop();
    // `requestStop`, then the running handlers are waited for, their threads ended.
    void stop();

    // Requested by `stop()`, for work of the handlers that outlives their call or sits below them.
    std::stop_token stopToken() const { return m_stopSource.get_token(); }

    // What a handler that saw the stop answers; nobody waits for it any more.
    static BackendError stoppedError();

private:
    std::optional<Handler> handler(const QString& name) const;
    bool isStopped() const;

    CurrentUserId m_currentUserId;
    mutable std::mutex m_mutex;
    std::map<QString, Handler> m_handlers;
    bool m_stopped = false;
    std::stop_source m_stopSource;
    QThreadPool m_workers;
};
