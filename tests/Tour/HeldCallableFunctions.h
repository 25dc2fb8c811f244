#pragma once

#include "Platform/Backend/CallableFunctions.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tour {

// The application's callable functions with a gate. While the tour holds a function, its answers wait until
// the tour releases them, so the screen that an answer would replace stays up until its picture is taken: the
// local backend answers within a few tens of milliseconds, sooner than a screen settles.
class HeldCallableFunctions final : public CallableFunctions {
public:
    explicit HeldCallableFunctions(std::shared_ptr<CallableFunctions> functions);

    void hold(const QString& name);
    // Stops holding and lets the waiting answers through, in the order they came, each on a turn of its own.
    void release();

    void call(const QString& name, const nlohmann::json& data, std::chrono::milliseconds timeout,
              Completion completion) override;

private:
    std::shared_ptr<CallableFunctions> m_functions;
    QString m_held;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace Tour
