/*
 * Registers small handlers with the local callable functions, calls them by name and checks what
 * reaches the completion. A handler runs off the main thread, and its outcome is appended to a
 * shared list only while the test runs the main queue, so each test first waits for the list to
 * fill and then reads it. The later tests set a handler against a deadline or a stop, using atomic
 * flags to learn that it is really running before they act. The last one does so with the real
 * baby generation and a face step that waits for the stop.
 */
#include "Fakes/FakePlatform.h"
#include "Platform/LocalBackend/Functions/LocalFunctions.h"
#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace LocalCallableFunctionsTests {
namespace {

class LocalCallableFunctionsTest : public testing::Test {
protected:
    // Handlers run on another thread, so each test waits for them before the fixture's members are
    // destroyed.
    void TearDown() override { functions.waitForIdle(); }

    // Declared before the functions, whose caller lookup reads it through `this`.
    std::optional<QString> userId = QStringLiteral("user-1");
    LocalCallableFunctions functions{[this] { return userId; }};
    std::vector<std::expected<nlohmann::json, BackendError>> outcomes;

    // Appends instead of overwriting, so the size of the list shows how often completions ran.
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
    // The call itself delivers nothing: an outcome can arrive only once the main queue runs below.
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
    // Nothing is registered under this name. That too is reported through the completion, as
    // notFound, and not by the call.
    functions.call("Missing", {}, std::chrono::seconds(5), record());

    ASSERT_TRUE(runMainQueueUntil([&] { return outcomes.size() == 2; }));
    std::vector<BackendError::Code> codes;
    for (const auto& outcome : outcomes) {
        ASSERT_FALSE(outcome.has_value());
        codes.push_back(outcome.error().code());
    }
    // The two outcomes may arrive in either order, so the codes are sorted before comparing. The
    // expected list follows the order of the enum, where notFound comes before internal.
    std::ranges::sort(codes);
    EXPECT_EQ(codes, (std::vector{BackendError::Code::notFound, BackendError::Code::internal}));
}

TEST_F(LocalCallableFunctionsTest, TimeoutRacingALateAnswerGivesExactlyOneOutcome)
{
    functions.registerFunction("Slow", [](const auto&, const auto&) {
        // The handler needs 150 ms and the call allows 20 ms, so the deadline passes about 130 ms
        // before there is an answer.
        QThread::msleep(150);
        return std::expected<nlohmann::json, BackendError>(nlohmann::json{{"late", true}});
    });
    functions.call("Slow", {}, std::chrono::milliseconds(20), record());

    ASSERT_TRUE(runMainQueueUntil([&] { return !outcomes.empty(); }));
    // The order matters: first the handler finishes, then the queue runs for a while. A late
    // answer that was wrongly passed on would be in the list before its size is checked.
    functions.waitForIdle();
    runMainQueueFor(std::chrono::milliseconds(100));

    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_FALSE(outcomes.front().has_value());
    EXPECT_EQ(outcomes.front().error().code(), BackendError::Code::deadlineExceeded);
}

TEST_F(LocalCallableFunctionsTest, StopEndsALongHandlerWhichAnswersStopped)
{
    // Written by the handler's thread and read by the test's thread, hence atomic.
    std::atomic_bool started = false;
    std::atomic_bool sawStop = false;
    functions.registerFunction("Long", [&](const auto& context, const auto&) {
        started = true;
        // Bounded, so a stop that never arrives fails the test instead of hanging it.
        for (int step = 0; step < 10'000 && !context.stop.stop_requested(); ++step) {
            QThread::msleep(1);
        }
        // Asked again after the loop, because the loop also ends when its 10,000 steps run out.
        // Those take at least 10 s, well inside the call's 30 s, so the deadline does not
        // interfere.
        sawStop = context.stop.stop_requested();
        return sawStop ? std::expected<nlohmann::json, BackendError>(
                             std::unexpected(LocalCallableFunctions::stoppedError()))
                       : std::expected<nlohmann::json, BackendError>(nlohmann::json{{"finished", true}});
    });
    functions.call("Long", {}, std::chrono::seconds(30), record());
    // Stopping before the handler has begun would not show that a running one is ended.
    while (!started) {
        QThread::msleep(1);
    }

    functions.stop();

    // Checked without waiting, so stop() must not return before the handler has. The outcome still
    // needs the main queue.
    EXPECT_TRUE(sawStop);
    ASSERT_TRUE(runMainQueueUntil([&] { return !outcomes.empty(); }));
    ASSERT_FALSE(outcomes.front().has_value());
    EXPECT_EQ(outcomes.front().error().code(), BackendError::Code::cancelled);
}

// Fits no shape until the functions are stopped, as a long fitting that the close overtakes; then fails,
// as every face step does once the functions stop.
class FittingUntilStopped final : public FaceLandmarks {
public:
    explicit FittingUntilStopped(std::stop_token stop)
        : m_stop(std::move(stop))
    {
    }

    std::expected<FaceShape, AnyError> fitShape(const QImage&, const QRectF&) override
    {
        // Set before the wait, so the test can tell that the generation has got as far as the
        // fitting.
        entered = true;
        // Bounded, so a stop that never arrives fails the test instead of hanging it.
        for (int step = 0; step < 10'000 && !m_stop.stop_requested(); ++step) {
            QThread::msleep(1);
        }
        return std::unexpected(AnyError(QStringLiteral("test"), 1, QStringLiteral("The fitting was stopped.")));
    }

    std::atomic_bool entered = false;

private:
    std::stop_token m_stop;
};

TEST_F(LocalCallableFunctionsTest, AClosedAppEndsTheBabyBeingMadeWithAnInfoLineNotAnError)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::shared_ptr<LocalDocumentDatabase> documents =
        LocalDocumentDatabase::open(folder.filePath(QStringLiteral("documents.sqlite")));
    // The token comes from the same functions that run the handler, so their stop is what releases
    // the fitting.
    const auto landmarks = std::make_shared<FittingUntilStopped>(functions.stopToken());
    LocalFunctions::registerAll(functions, documents, LocalStorageFolder(folder.filePath(QStringLiteral("storage"))),
                                {.themedGenerationDelay = std::chrono::milliseconds(10), .faceLandmarks = landmarks});
    const std::string parent =
        QString::fromLatin1(encodedPicture(filledPicture(64, 80, QColor(220, 180, 150)), "PNG").toBase64())
            .toStdString();
    functions.call("Generate",
                   {{"gender", "girl"},
                    {"age", 1},
                    {"model", "local"},
                    {"pictureA_description", nullptr},
                    {"pictureB_description", nullptr},
                    {"pictureA", parent},
                    {"pictureB", parent}},
                   std::chrono::seconds(30), record());
    while (!landmarks->entered) {
        QThread::msleep(1);
    }
    // Cleared once the fitting is under way, so the lines read below come from the closing and not
    // from setting up.
    FakePlatform::shared().logLibrary->clear();

    functions.stop();

    ASSERT_TRUE(runMainQueueUntil([&] { return !outcomes.empty(); }));
    ASSERT_FALSE(outcomes.front().has_value());
    // The fitting fails with an ordinary error, yet the caller gets cancelled: the stop decides
    // the kind of outcome, not the step that happened to fail.
    EXPECT_EQ(outcomes.front().error().code(), BackendError::Code::cancelled);
    const auto lines = FakePlatform::shared().logLibrary->lines();
    EXPECT_TRUE(std::ranges::none_of(lines, [](const auto& line) { return line.level == LogLevel::error; }));
    EXPECT_TRUE(std::ranges::any_of(lines, [](const auto& line) {
        return line.level == LogLevel::info && line.message.contains(QStringLiteral("closing"));
    }));
}

} // namespace
} // namespace LocalCallableFunctionsTests
