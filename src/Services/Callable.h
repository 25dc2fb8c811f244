#pragma once

#include "Platform/Backend/CallableFunctions.h"
#include "Services/Parameter.h"

#include <chrono>
#include <map>
#include <memory>

// One callable function of the backend, addressed by name, with the timeout its calls get.
class Callable {
public:
    using Parameters = std::map<Parameter, nlohmann::json>;

    Callable(std::shared_ptr<CallableFunctions> functions, QString name, std::chrono::milliseconds timeoutInterval);

    // Calls with `data` as it stands.
    void callWithData(const nlohmann::json& data, CallableFunctions::Completion completion) const;
    // Calls with the parameters keyed by their raw values.
    void call(const Parameters& parameters, CallableFunctions::Completion completion) const;

private:
    std::shared_ptr<CallableFunctions> m_functions;
    QString m_name;
    std::chrono::milliseconds m_timeoutInterval;
};
