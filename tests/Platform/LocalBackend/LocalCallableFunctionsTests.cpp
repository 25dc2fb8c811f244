#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "TestSupport.h"

#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace LocalCallableFunctionsTests {
namespace {

class LocalCallableFunctionsTest : public testing::Test {
protected:
    void TearDown() override { functions.waitForIdle(); }

    std::optional<QString> userId = QStringLiteral("user-1");
    LocalCallableFunctions functions{[this] { return userId; }};
    std::vector<std::expected<nlohmann::json, BackendError>> outcomes;

    CallableFunctions::Completion record()
    {
        return [this](auto outcome) { outcomes.push_back(std::move(outcome)); };
    }
};

TEST_F(LocalCallableFunctionsTest, HandlerSeesTheCallerAndItsAnswerArrivesOnTheMainQueue)
{
    functions.registerFunction("Echo", [](const auto& context, const nlohmann::json& data) {
        EXPECT_FALSE(QThread::currentThread() == QCoreApplication::instance()->thread());
        return std::expected<nlohmann::json, BackendError>({{"uid", context.userId->toStdString()}, {"echo", data}});
    });
    functions.call("Echo", {{"x", 1}}, std::chrono::seconds(5), record());
    EXPECT_TRUE(outcomes.empty());

    ASSERT_TRUE(runMainQueueUntil([&] { return !outcomes.empty(); }));
    ASSERT_TRUE(outcomes.front().has_value());
    EXPECT_EQ(*outcomes.front(), (nlohmann::json{{"uid", "user-1"}, {"echo", {{"x", 1}}}}));
}

TEST_F(LocalCallableFunctionsTest, ErrorsAndUnknownNamesComeBackAsTheirKinds)
{
    functions.registerFunction("Fail", [](const auto&, const auto&) {
        return std::expected<nlohmann::json, BackendError>(
            std::unexpected(BackendError(BackendError::Code::internal, "No face found")));
    });
    functions.call("Fail", {}, std::chrono::seconds(5), record());
    functions.call("Missing", {}, std::chrono::seconds(5), record());

    ASSERT_TRUE(runMainQueueUntil([&] { return outcomes.size() == 2; }));
    std::vector<BackendError::Code> codes;
    for (const auto& outcome : outcomes) {
        ASSERT_FALSE(outcome.has_value());
        codes.push_back(outcome.error().code());
    }
    std::ranges::sort(codes);
    EXPECT_EQ(codes, (std::vector{BackendError::Code::notFound, BackendError::Code::internal}));
}

TEST_F(LocalCallableFunctionsTest, TimeoutRacingALateAnswerGivesExactlyOneOutcome)
{
    functions.registerFunction("Slow", [](const auto&, const auto&) {
        QThread::msleep(150);
        return std::expected<nlohmann::json, BackendError>(nlohmann::json{{"late", true}});
    });
    functions.call("Slow", {}, std::chrono::milliseconds(20), record());

    ASSERT_TRUE(runMainQueueUntil([&] { return !outcomes.empty(); }));
    functions.waitForIdle();
    runMainQueueFor(std::chrono::milliseconds(100));

    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_FALSE(outcomes.front().has_value());
    EXPECT_EQ(outcomes.front().error().code(), BackendError::Code::deadlineExceeded);
}

TEST_F(LocalCallableFunctionsTest, StopEndsALongHandlerWhichAnswersStopped)
{
    std::atomic_bool started = false;
    std::atomic_bool sawStop = false;
    functions.registerFunction("Long", [&](const auto& context, const auto&) {
        started = true;
        // Bounded, so a stop that never arrives fails the test instead of hanging it.
        for (int step = 0; step < 10'000 && !context.stop.stop_requested(); ++step) {
            QThread::msleep(1);
        }
        sawStop = context.stop.stop_requested();
        return sawStop ? std::expected<nlohmann::json, BackendError>(
                             std::unexpected(LocalCallableFunctions::stoppedError()))
                       : std::expected<nlohmann::json, BackendError>(nlohmann::json{{"finished", true}});
    });
    functions.call("Long", {}, std::chrono::seconds(30), record());
    while (!started) {
        QThread::msleep(1);
    }

    functions.stop();

    EXPECT_TRUE(sawStop);
    ASSERT_TRUE(runMainQueueUntil([&] { return !outcomes.empty(); }));
    ASSERT_FALSE(outcomes.front().has_value());
    EXPECT_EQ(outcomes.front().error().code(), BackendError::Code::cancelled);
}

} // namespace
} // namespace LocalCallableFunctionsTests
