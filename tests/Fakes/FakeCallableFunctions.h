#pragma once

#include "Platform/Backend/CallableFunctions.h"
#include "Platform/Foundation/Dispatch.h"

#include <map>
#include <vector>

// Callable functions with scripted answers. Each call is recorded; its answer is posted to the main
// queue after `answerDelay`, or kept pending when `holdAnswers` is set until the test calls `answer`. Like
// the backends, the fake lets go of a completion once it has answered, so nothing a caller hands over
// stays alive through the fake.
class FakeCallableFunctions final : public CallableFunctions {
public:
    using Outcome = std::expected<nlohmann::json, BackendError>;

    struct Call {
        QString name;
        nlohmann::json data;
        std::chrono::milliseconds timeout;
        Completion completion;
    };

    void call(const QString& name, const nlohmann::json& data, std::chrono::milliseconds timeout,
              Completion completion) override
    {
        calls.push_back({name, data, timeout, holdAnswers ? completion : Completion()});
        if (holdAnswers) {
            return;
        }
        const auto scripted = answers.find(name);
        Outcome outcome =
            scripted != answers.end()
                ? scripted->second(data)
                : Outcome(std::unexpected(BackendError(BackendError::Code::notFound, "No answer scripted")));
        Dispatch::onMainAfter(
            answerDelay, [completion = std::move(completion), outcome = std::move(outcome)] { completion(outcome); });
    }

    // Answers a held call.
    void answer(std::size_t index, Outcome outcome)
    {
        Dispatch::onMain([completion = std::exchange(calls.at(index).completion, {}), outcome = std::move(outcome)] {
            completion(outcome);
        });
    }

    void answerWith(const QString& name, nlohmann::json result)
    {
        answers[name] = [result](const nlohmann::json&) { return Outcome(result); };
    }
    void failWith(const QString& name, BackendError error)
    {
        answers[name] = [error](const nlohmann::json&) { return Outcome(std::unexpected(error)); };
    }

    // Forgets the recorded calls, and with them the completions of held ones, which are never answered. The
    // scripted answers, the delay and the holding are the test's set-up and stay.
    void clear() { calls.clear(); }

    std::map<QString, std::function<Outcome(const nlohmann::json&)>> answers;
    std::vector<Call> calls;
    std::chrono::milliseconds answerDelay{0};
    bool holdAnswers = false;
};
