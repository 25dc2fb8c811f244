#pragma once

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Network/PictureCache.h"

#include <optional>
#include <vector>

// Answers every request with the set result, on the main queue, and records the addresses asked for.
class FakePictureCache final : public PictureCache {
public:
    using PictureCache::retrieveImage;
    void retrieveImage(const QUrl& url, Priority priority, Completion completion) override
    {
        requested.push_back(url);
        priorities.push_back(priority);
        Dispatch::onMain([completion = std::move(completion), answer = answer] { completion(answer); });
    }

    void prefetch(const QList<QUrl>& urls, PrefetchHandler, PrefetchHandler completion) override
    {
        prefetched.push_back(urls);
        Dispatch::onMain([completion = std::move(completion)] { completion({}); });
    }

    // Forgets the requests; the answer is the test's set-up and stays.
    void clear()
    {
        requested.clear();
        prefetched.clear();
    }

    std::expected<Image, PictureCacheError> answer =
        std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, "no answer set"));
    std::vector<QUrl> requested;
    std::vector<Priority> priorities; // beside `requested`
    std::vector<QList<QUrl>> prefetched;
};
