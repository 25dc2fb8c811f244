#pragma once

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Network/HttpClient.h"

#include <vector>

// Answers every GET with the set result, on the main queue, and records the addresses asked for.
class FakeHttpClient final : public HttpClient {
public:
    void get(const QUrl& url, Completion completion) override
    {
        requested.push_back(url);
        Dispatch::onMain([completion = std::move(completion), answer = answer] { completion(answer); });
    }

    void clear()
    {
        requested.clear();
        answer = noAnswer();
    }

    static std::expected<QByteArray, HttpError> noAnswer()
    {
        return std::unexpected(HttpError(HttpError::Kind::transportFailed, "no answer set"));
    }

    std::expected<QByteArray, HttpError> answer = noAnswer();
    std::vector<QUrl> requested;
};
