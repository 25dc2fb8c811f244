#pragma once

#include "Platform/Backend/BackendError.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <expected>
#include <functional>

// The backend's callable functions. The answer is the function's result data; the completion is posted to
// the main queue exactly once: the answer, the function's error, or deadlineExceeded when the timeout
// comes first.
class CallableFunctions {
public:
    using Completion = std::function<void(std::expected<nlohmann::json, BackendError>)>;

    virtual ~CallableFunctions() = default;
    virtual void call(const QString& name, const nlohmann::json& data, std::chrono::milliseconds timeout,
                      Completion completion) = 0;
};
