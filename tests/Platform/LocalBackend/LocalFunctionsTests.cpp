#include "Platform/Foundation/Image.h"
#include "Platform/LocalBackend/Functions/LocalFunctions.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace LocalFunctionsTests {
namespace {

// Finds one face in the middle of every picture. With `holdUntil` set, each detection waits until that stop
// is requested, so a test can close the app while a face step runs.
class HoldingFaceDetector final : public FaceDetector {
public:
    std::expected<std::vector<FaceObservation>, AnyError> detectFaces(const QImage&) override
    {
        ++detections;
        // Bounded, so a stop that never comes fails the test instead of hanging it.
        for (int step = 0; step < 10'000 && holdUntil && !holdUntil->stop_requested(); ++step) {
            QThread::msleep(1);
        }
        return std::vector<FaceObservation>{{QRectF(0.25, 0.25, 0.5, 0.5), 1.0}};
    }

    std::optional<std::stop_token> holdUntil;
    std::atomic_int detections = 0;
};

// Counts the fittings; each fails, which ends the picture there.
class CountingLandmarks final : public FaceLandmarks {
public:
    std::expected<FaceShape, AnyError> fitShape(const QImage&, const QRectF&) override
    {
        ++fittings;
        return std::unexpected(AnyError(QStringLiteral("test.Landmarks"), 1, QStringLiteral("not fitted")));
    }

    std::atomic_int fittings = 0;
};

nlohmann::json babyRequest()
{
    QImage parent(96, 96, QImage::Format_RGB32);
    parent.fill(QColor(200, 160, 140));
    const std::string picture = Image(parent).jpegData(0.8).toBase64().toStdString();
    return {{"pictureA", picture},
            {"pictureB", picture},
            {"gender", "girl"},
            {"age", 1},
            {"model", "local"},
            {"pictureA_description", nullptr},
            {"pictureB_description", nullptr}};
}

// GIVEN the local functions making a baby whose first face detection is running; WHEN the app closes (the
// functions stop) during that detection; THEN the picture's next face step fails at once, without reaching
// the landmarks or a second detection. Without the close the same picture goes on to its landmarks.
TEST(LocalFunctionsTest, OnceTheFunctionsStopTheNextFaceStepOfAPictureBeingMadeFailsAtOnce)
{
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed during the detection" : "left running");
        QTemporaryDir folder;
        const std::shared_ptr<LocalDocumentDatabase> documents =
            LocalDocumentDatabase::open(folder.filePath("documents.sqlite"));
        ASSERT_TRUE(documents);
        LocalCallableFunctions functions([] { return std::optional<QString>("user-1"); });
        const auto detector = std::make_shared<HoldingFaceDetector>();
        const auto landmarks = std::make_shared<CountingLandmarks>();
        if (closed) {
            detector->holdUntil = functions.stopToken();
        }
        LocalFunctions::registerAll(functions, documents, LocalStorageFolder(folder.filePath("storage")),
                                    {.themedGenerationDelay = std::chrono::milliseconds(10),
                                     .faceDetector = detector,
                                     .faceLandmarks = landmarks});
        // Held by the completion too: a late answer or the deadline may come after this case.
        const auto outcomes = std::make_shared<std::vector<std::expected<nlohmann::json, BackendError>>>();

        functions.call("Generate", babyRequest(), std::chrono::seconds(30),
                       [outcomes](auto outcome) { outcomes->push_back(std::move(outcome)); });

        if (closed) {
            ASSERT_TRUE(runMainQueueUntil([&] { return detector->detections > 0; }));
            // The close waits for the running handler; the detection it holds returns once the stop is asked.
            std::thread closing([&] { functions.stop(); });
            closing.join();
            EXPECT_EQ(detector->detections, 1);
            EXPECT_EQ(landmarks->fittings, 0);
            ASSERT_TRUE(runMainQueueUntil([&] { return !outcomes->empty(); }));
            EXPECT_FALSE(outcomes->front());
        } else {
            ASSERT_TRUE(runMainQueueUntil([&] { return !outcomes->empty(); }));
            functions.waitForIdle();
            EXPECT_GE(detector->detections, 1);
            EXPECT_EQ(landmarks->fittings, 1);
            ASSERT_FALSE(outcomes->front());
            EXPECT_TRUE(outcomes->front().error().message().contains("not fitted"));
        }
    }
}

// GIVEN generations an earlier run left pending, with pictures in the storage folder, WHEN the next start
// fails them, THEN only the picture made for a failed two-parent generation goes; a completed generation's,
// an uploaded and a seed picture stay.
TEST(LocalFunctionsTest, AFailedLeftGenerationTakesItsPictureAlongAndNothingElse)
{
    QTemporaryDir folder;
    const std::shared_ptr<LocalDocumentDatabase> documents =
        LocalDocumentDatabase::open(folder.filePath("documents.sqlite"));
    ASSERT_TRUE(documents);
    const LocalStorageFolder storage(folder.filePath("storage"));
    struct Left {
        const char* id;
        const char* type;
        const char* status;
        bool pictureStays;
    };
    const Left generations[] = {
        {"leftBaby", "baby", "pending", false},
        {"leftFamily", "family", "pending", false},
        {"doneBaby", "baby", "completed", true},
    };
    for (const Left& left : generations) {
        ASSERT_TRUE(documents->setDocument(QString("generations/") + left.id,
                                           {{"id", left.id}, {"type", left.type}, {"status", left.status}}));
        ASSERT_TRUE(storage.store(GenerateBabyFunction::pictureName(left.id), "picture"));
    }
    for (const char* kept : {"upload-abc.jpg", "seed-child.png"}) {
        ASSERT_TRUE(storage.store(kept, "picture"));
    }

    LocalFunctions::failGenerationsLeftPending(*documents, storage);

    for (const Left& left : generations) {
        SCOPED_TRACE(left.id);
        EXPECT_EQ(documents->document(QString("generations/") + left.id)->data["status"],
                  QString(left.status) == "pending" ? "failed" : left.status);
        EXPECT_EQ(QFileInfo::exists(QDir(storage.path()).filePath(GenerateBabyFunction::pictureName(left.id))),
                  left.pictureStays);
    }
    for (const char* kept : {"upload-abc.jpg", "seed-child.png"}) {
        EXPECT_TRUE(QFileInfo::exists(QDir(storage.path()).filePath(kept))) << kept;
    }
}

} // namespace
} // namespace LocalFunctionsTests
