/*
 * Checks that FaceCheckCompletion moves the result of a face check to the main queue, whichever
 * thread delivers it. A worker thread calls the wrapped completion, the test confirms that nothing
 * has been handled yet, then runs the queue and inspects the outcome.
 */
#include "Managers/FaceCheckCompletion.h"
#include "Managers/FaceVerificationError.h"
#include "TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace FaceCheckCompletionTests {
namespace {

// Calls `completion` from a worker thread, as the celebrity flow's check does.
void completeOnWorker(const FaceVerificationManager::Completion& completion, std::expected<QByteArray, AnyError> result)
{
    // Joining first means the completion has already been called on return, so a still empty
    // `handled` proves that the result was queued and not merely late.
    std::thread worker([&] { completion(std::move(result)); });
    worker.join();
}

TEST(FaceCheckCompletionTest, PhotoFlowHandlesTheResultOnTheMainQueue)
{
    std::optional<std::expected<QByteArray, AnyError>> handled;
    bool onMainThread = false;
    const auto completion = FaceCheckCompletion::onMain([&](std::expected<QByteArray, AnyError> result) {
        // Recorded inside the handler, because the thread can only be observed there.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        handled = std::move(result);
    });

    completeOnWorker(completion, std::unexpected(FaceVerificationError::multipleFaces));
    EXPECT_FALSE(handled.has_value());
    ASSERT_TRUE(runMainQueueUntil([&] { return handled.has_value(); }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(handled->error(), AnyError(FaceVerificationError::multipleFaces));

    // Called on the main thread itself, the handling still waits for a later turn of the loop.
    handled.reset();
    completion(QByteArray("portrait"));
    EXPECT_FALSE(handled.has_value());
    ASSERT_TRUE(runMainQueueUntil([&] { return handled.has_value(); }));
    EXPECT_EQ(handled->value(), "portrait");
}

TEST(FaceCheckCompletionTest, CelebrityFlowFallsBackToTheUncroppedPicture)
{
    // Any error, whether a verdict such as noFace or a failure of the detector, leads to the
    // uncropped picture; only a success passes on its own bytes.
    const std::vector<std::pair<std::expected<QByteArray, AnyError>, QByteArray>> cases{
        {QByteArray("portrait"), "portrait"},
        {std::unexpected(FaceVerificationError::noFace), "uncropped"},
        {std::unexpected(AnyError("corvel.FaceDetector", 1, "failed")), "uncropped"},
    };
    for (const auto& [result, expected] : cases) {
        std::optional<QByteArray> handled;
        completeOnWorker(FaceCheckCompletion::celebrityOnMain("uncropped", [&](QByteArray data) { handled = data; }),
                         result);
        // Holds because the main queue has not run since the worker ended.
        EXPECT_FALSE(handled.has_value());
        ASSERT_TRUE(runMainQueueUntil([&] { return handled.has_value(); }));
        EXPECT_EQ(*handled, expected);
    }
}

} // namespace
} // namespace FaceCheckCompletionTests
