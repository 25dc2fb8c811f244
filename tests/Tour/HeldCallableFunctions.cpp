/*
 * Passes calls on to the wrapped functions and sorts the answers as they arrive: one for the held
 * name is queued as a closure, any other completes at once.
 */
#include "HeldCallableFunctions.h"

#include "Platform/Foundation/Dispatch.h"

#include <utility>

namespace Tour {

HeldCallableFunctions::HeldCallableFunctions(std::shared_ptr<CallableFunctions> functions)
    : m_functions(std::move(functions))
{
}

void HeldCallableFunctions::hold(const QString& name)
{
    m_held = name;
}

void HeldCallableFunctions::release()
{
    m_held.clear();
    // The member is emptied before the loop, which then works on its own list.
    for (auto& answer : std::exchange(m_waiting, {})) {
        Dispatch::onMain(std::move(answer));
    }
}

void HeldCallableFunctions::call(const QString& name, const nlohmann::json& data, std::chrono::milliseconds timeout,
                                 Completion completion)
{
    // Answers come on the main queue, the walk's own thread, so the gate needs no lock.
    m_functions->call(name, data, timeout, [this, name, completion = std::move(completion)](auto answer) {
        // Compared when the answer arrives, so a hold set after the call still catches it.
        if (name != m_held) {
            completion(std::move(answer));
            return;
        }
        m_waiting.push_back([completion, answer = std::move(answer)]() mutable { completion(std::move(answer)); });
    });
}

} // namespace Tour
