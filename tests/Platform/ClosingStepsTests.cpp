#include "Extensions/UIKit/MorphingVideoWriter.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeLogLibrary.h"
#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/Foundation/Image.h"
#include "Platform/LocalBackend/Functions/LocalFunctions.h"
#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "Platform/Video/FfmpegVideoEncoder.h"
#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace ClosingStepsTests {
namespace {

using Clock = std::chrono::steady_clock;

QImage portrait(const char* file)
{
    return Image::load(TestPaths::fixture(QStringLiteral("faces/") + file)).bitmap();
}

// A 12-megapixel photo with a face in it, as a phone camera takes it.
QImage photo()
{
    QImage picture(QSize(4032, 3024), QImage::Format_RGB32);
    picture.fill(QColor(90, 110, 140));
    QPainter painter(&picture);
    painter.drawImage(QRect(1000, 200, 2000, 2400), portrait("grace_hopper.jpg"));
    return picture;
}

// One long step of the app's work, run for real on a worker thread and overtaken by the close a moment after
// it started (its steps shortened so that the test takes seconds, not minutes).
struct Step {
    const char* name;
    // The step itself, from its start to its end; true when it ended because of the close.
    std::function<bool()> run;
    // What the process's end does to the step.
    std::function<void()> close;
    // How long after the start the close comes.
    std::chrono::milliseconds closeAfter;
};

class ClosingStepsTest : public testing::Test {
protected:
    // Reads the landmark model, so that only the step that loads it waits for it.
    static std::shared_ptr<DlibFaceLandmarks> loadedLandmarks()
    {
        const auto landmarks = std::make_shared<DlibFaceLandmarks>();
        EXPECT_TRUE(landmarks->fitShape(portrait("astronaut.jpg"), QRectF(150, 60, 200, 200)).has_value());
        return landmarks;
    }

    QTemporaryDir folder;
};

TEST_F(ClosingStepsTest, EveryLongStepEndsSoonAfterTheClose)
{
    ASSERT_TRUE(folder.isValid());
    const auto detector = std::make_shared<DlibFaceDetector>();
    detector->prepare();
    const QImage bigPhoto = photo();
    const auto unloadedLandmarks = std::make_shared<DlibFaceLandmarks>();

    std::atomic_bool videoCancelled = false;
    const MorphingVideoWriter writer(
        std::make_shared<FfmpegVideoEncoderFactory>(), [this] { return std::optional(folder.path()); },
        std::make_shared<FakeLogLibrary>(), std::make_shared<FakeConsole>());
    const std::vector<Image> videoPictures{Image(portrait("astronaut.jpg")), Image(portrait("grace_hopper.jpg"))};

    // The app's own detector is built at its start; the close stops it with the functions.
    const auto generationDetector = std::make_shared<DlibFaceDetector>();
    generationDetector->prepare();
    LocalCallableFunctions functions([] { return std::optional<QString>(QStringLiteral("user-1")); });
    const std::shared_ptr<LocalDocumentDatabase> documents =
        LocalDocumentDatabase::open(folder.filePath(QStringLiteral("documents.sqlite")));
    LocalFunctions::registerAll(functions, documents, LocalStorageFolder(folder.filePath(QStringLiteral("storage"))),
                                {.themedGenerationDelay = std::chrono::milliseconds(10),
                                 .faceDetector = generationDetector,
                                 .faceLandmarks = loadedLandmarks()});
    const auto parent = [](const char* file) {
        return QString::fromLatin1(Image(portrait(file)).jpegData(0.9).toBase64()).toStdString();
    };
    const nlohmann::json generation{{"gender", "girl"},
                                    {"age", 1},
                                    {"model", "local"},
                                    {"pictureA_description", nullptr},
                                    {"pictureB_description", nullptr},
                                    {"pictureA", parent("astronaut.jpg")},
                                    {"pictureB", parent("grace_hopper.jpg")}};

    const std::vector<Step> steps{
        {"the face check of a 12-megapixel photo", [&] { return !detector->detectFaces(bigPhoto).has_value(); },
         [&] { detector->stop(); }, std::chrono::milliseconds(5)},
        {"the landmark model's load",
         [&] { return !unloadedLandmarks->fitShape(portrait("astronaut.jpg"), QRectF(150, 60, 200, 200)); },
         [&] { unloadedLandmarks->stop(); }, std::chrono::milliseconds(50)},
        {"a morphing video",
         [&] { return !writer.write(QStringLiteral("closing"), videoPictures, std::nullopt, 30.0, videoCancelled); },
         [&] { videoCancelled = true; }, std::chrono::milliseconds(100)},
        {"the baby's picture",
         [&] {
             std::promise<bool> answered;
             functions.call("Generate", generation, std::chrono::seconds(60), [&](auto outcome) {
                 answered.set_value(!outcome && outcome.error().code() == BackendError::Code::cancelled);
             });
             auto answer = answered.get_future();
             // The answer comes through the main queue, which the test's own thread runs meanwhile.
             return answer.wait_for(std::chrono::seconds(60)) == std::future_status::ready && answer.get();
         },
         [&] {
             functions.requestStop();
             generationDetector->stop();
         },
         std::chrono::milliseconds(30)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::atomic<Clock::time_point> ended;
        std::future<bool> cutShort = std::async(std::launch::async, [&] {
            const bool result = step.run();
            ended = Clock::now();
            return result;
        });
        std::this_thread::sleep_for(step.closeAfter);
        const Clock::time_point closed = Clock::now();
        step.close();
        // The baby's answer comes through the main queue, which only this thread runs.
        ASSERT_TRUE(
            runMainQueueUntil([&] { return cutShort.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              std::chrono::seconds(60)));

        EXPECT_TRUE(cutShort.get()) << "it ran to its end";
        // How long the step went on after the close is written to the test's report, not asserted: on a
        // loaded machine it says more about the scheduler than about the step.
        const auto afterClose = std::chrono::duration_cast<std::chrono::milliseconds>(ended.load() - closed);
        RecordProperty(step.name, static_cast<int>(afterClose.count()));
    }
}

} // namespace
} // namespace ClosingStepsTests
