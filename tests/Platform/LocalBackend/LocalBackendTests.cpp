/*
 * Builds the whole local backend once and checks, through its accessors alone, that seeded
 * documents can be read straight after construction and that a registered function answers a call.
 */
#include "Platform/LocalBackend/LocalBackend.h"
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace LocalBackendTests {
namespace {

TEST(LocalBackendTest, StartsWithTheSeededCatalogueAndItsFunctionsRegistered)
{
    LocalBackend backend;
    for (const char* path :
         {"categories/family", "categories/seasons", "themes/space-explorer", "themes/winter-cabin"}) {
        const auto document = backend.documents()->document(path);
        ASSERT_TRUE(document) << path;
        EXPECT_TRUE(document->exists) << path;
    }

    const QByteArray png = encodedPicture(filledPicture(4, 4, Qt::white), "PNG");
    std::optional<std::expected<nlohmann::json, BackendError>> answer;
    backend.functions()->call("GetImageDescription", {{"image", png.toBase64().toStdString()}}, std::chrono::seconds(5),
                              [&](auto outcome) { answer = std::move(outcome); });
    // The answer is delivered through the main queue, so the test has to run that queue. The outer
    // optional tells "no answer yet" from an answer that is itself an error.
    ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value()) << answer->error().message().toStdString();
    EXPECT_EQ((**answer)["success"], true);
}

} // namespace
} // namespace LocalBackendTests
