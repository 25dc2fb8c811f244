/*
 * Forwards calls to the shared backend functions with the stored name and timeout; call first
 * builds a JSON object and then takes the same route as callWithData.
 */
#include "Services/Callable.h"

Callable::Callable(std::shared_ptr<CallableFunctions> functions, QString name,
                   std::chrono::milliseconds timeoutInterval)
    : m_functions(std::move(functions))
    , m_name(std::move(name))
    , m_timeoutInterval(timeoutInterval)
{
}

void Callable::callWithData(const nlohmann::json& data, CallableFunctions::Completion completion) const
{
    m_functions->call(m_name, data, m_timeoutInterval, std::move(completion));
}

void Callable::call(const Parameters& parameters, CallableFunctions::Completion completion) const
{
    // Starts as an explicit object, so that an empty parameter map sends {} and not null.
    nlohmann::json data = nlohmann::json::object();
    for (const auto& [parameter, value] : parameters) {
        data[rawValue(parameter).toStdString()] = value;
    }
    callWithData(data, std::move(completion));
}
