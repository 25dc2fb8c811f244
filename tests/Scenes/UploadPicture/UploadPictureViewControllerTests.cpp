/*
 * Drives the upload screen with simulated clicks and checks the events, popups, stored photos and
 * tabs that follow. Most tests build an UploadScreen, which scripts the backend, presents the
 * controller over a root and gives it a RecordingPickerSource. A click then leads to a pick, a
 * face check, for some backend models a description call, and at last a stored parent and the main
 * tabs. Picks are answered through the main queue, so tests pump it before looking at results.
 * Fakes behind FakePlatform::shared() are scripted or cleared just before the step being measured.
 */
#include "Fakes/FakePhotoLibraryPicker.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Sqlite/SqliteDatabase.h"
#include "Scenes/MediaPicker/DesktopImagePickerSource.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "Support/SceneManagers.h"
#include "Support/UserInput.h"
#include "TestSupport.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Framework/TabBarController.h"
#include "UIComponents/Loading/LoadingView.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <thread>

#include <gtest/gtest.h>

namespace UploadPictureViewControllerTests {
namespace {

using SourceType = ImagePickerSource::SourceType;

// A plain coloured bitmap with no face drawn on it: how many faces the screen is told about
// depends on what the test scripts into the fake detector, not on these pixels.
Image pictureOfAFace()
{
    QImage bitmap(200, 200, QImage::Format_RGB32);
    // QImage leaves the pixels of a new bitmap uninitialised, so the fill is what makes the
    // picture the same in every run.
    bitmap.fill(QColor(200, 160, 140));
    return Image(bitmap);
}

FaceObservation faceAt(QRectF box)
{
    return FaceObservation{.boundingBox = box, .confidence = 1};
}

// Records the sources asked for and answers every pick with the scripted picture. A slow one keeps the
// main thread for `slowness` at each question, as a busy machine does while a tap is handled.
class RecordingPickerSource final : public ImagePickerSource {
public:
    // The camera is the one source that can be missing; any other source counts as available
    // whatever the flag says.
    bool isSourceTypeAvailable(SourceType source) const override
    {
        std::this_thread::sleep_for(slowness);
        return source != SourceType::camera || cameraAvailable;
    }
    // Returns before the answer is given: the completion is posted to the main queue, so a test
    // can act between the click and the end of the pick.
    void pick(SourceType source, CameraDevice camera, QWidget*, Completion completion) override
    {
        std::this_thread::sleep_for(slowness);
        picks.emplace_back(source, camera);
        // The answer is copied when the pick is made, so changing the script afterwards does not
        // touch a pick under way, and the posted closure does not depend on this object still
        // being alive.
        Dispatch::onMain([completion, answer = answer] { completion(answer); });
    }
    std::vector<std::pair<SourceType, CameraDevice>> picks;
    // After reset() the completion receives no Pick at all, which the tests use to end a pick and
    // stay on the screen. A Pick holding an empty Image is a different case, the one that writes
    // an error to the log.
    std::optional<Pick> answer = Pick{pictureOfAFace()};
    bool cameraAvailable = true;
    std::chrono::milliseconds slowness{0};
};

// The upload screen presented full screen over a root, picking from a recording source; the backend
// describes every picture as "a smiling man".
struct UploadScreen {
    // The backend answer and the model name are set before the controller is created, so it sees
    // them from its first appearance. The struct keeps a reference into managers, which therefore
    // has to be declared first and outlive it.
    explicit UploadScreen(SceneManagers& managers, QByteArray backendModel = "v2")
        : functions(*managers.functions)
    {
        // The description travels as Base64 inside the answer, while the tests expect the decoded
        // text in the stored parent.
        functions.answerWith(
            "GetImageDescription",
            {{"success", true}, {"data", {{"description", QByteArray("a smiling man").toBase64().toStdString()}}}});
        // The model name decides whether a description is requested: with "v2" one call is made
        // for a picture, with "legacy" none.
        managers.remoteConfigSource->active["backend_ml_model_name"] = backendModel;
        managers.show(root);
        root.present(std::make_unique<UploadPictureViewController>(managers.uploadDependencies(picker)));
        // Borrowed pointer: root owns the presented controller. It is null if what root presents
        // is not an upload screen.
        screen = qobject_cast<UploadPictureViewController*>(root.presentedController());
    }

    void pickPhoto() const { QTest::mouseClick(screen->pictureButton(), Qt::LeftButton); }
    bool showsLoading() const
    {
        // The search stops at direct children of the view, so a LoadingView nested deeper, for
        // example inside the tabs, does not count as the screen's own overlay.
        return screen->view()->findChild<LoadingView*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
    }

    FakeCallableFunctions& functions;
    // Shared with the screen's dependencies, so a test can still change the script and read the
    // recorded picks after the screen has been built.
    std::shared_ptr<RecordingPickerSource> picker = std::make_shared<RecordingPickerSource>();
    ViewController root;
    UploadPictureViewController* screen = nullptr;
};

TEST(UploadPictureTest, FirstAppearanceMarksTheUploadAsShown)
{
    SceneManagers managers;
    UploadScreen upload(managers);
    ASSERT_NE(upload.screen, nullptr);
    // The whole list is compared, so an extra event or a second appearance would fail here too.
    EXPECT_EQ(managers.eventNames(), std::vector<QString>{"photoGuidelines_screen"});
    EXPECT_TRUE(managers.userDefaults.userDefaults().boolValue("uploadPictureAlreadyShown"));
}

TEST(UploadPictureTest, EachButtonSendsItsEventAndOpensItsPickerWithoutASourceSheet)
{
    SceneManagers managers;
    UploadScreen upload(managers);
    // Without a picture the first pick ends with the upload screen still in place, ready for the
    // second button.
    upload.picker->answer.reset();
    FakePlatform::shared().analytics->clear();

    QTest::mouseClick(upload.screen->cameraButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return upload.picker->picks.size() == 1; }));
    // The first pick has to be over before the other button is clicked, otherwise the second click
    // would fall into a pick that is still running.
    ASSERT_TRUE(runMainQueueUntil([&] { return !upload.screen->isPicking(); }));
    upload.pickPhoto();
    ASSERT_TRUE(runMainQueueUntil([&] { return upload.picker->picks.size() == 2; }));

    EXPECT_EQ(upload.picker->picks[0], std::pair(SourceType::camera, ImagePickerSource::CameraDevice::front));
    EXPECT_EQ(upload.picker->picks[1].first, SourceType::photoLibrary);
    EXPECT_EQ(managers.eventNames(),
              (std::vector<QString>{"photoGuidelinesChooseCamera_button", "photoGuidelinesChoosePhoto_button"}));
}

// Uses the DesktopImagePickerSource instead of the recording one, so that the missing camera is
// found through the fake camera itself.
TEST(UploadPictureTest, WithoutACameraTheCameraButtonStaysAndReportsItsTapButNothingOpens)
{
    SceneManagers managers;
    FakePlatform::shared().camera->hasCamera = false;
    ViewController root;
    managers.show(root);
    root.present(std::make_unique<UploadPictureViewController>(
        managers.uploadDependencies(std::make_shared<DesktopImagePickerSource>(
            FakePlatform::shared().camera, std::make_shared<FakePhotoLibraryPicker>()))));
    auto* screen = qobject_cast<UploadPictureViewController*>(root.presentedController());
    ASSERT_NE(screen, nullptr);
    FakePlatform::shared().analytics->clear();

    QTest::mouseClick(screen->cameraButton(), Qt::LeftButton);
    // There is no event to wait for when nothing should happen, so the queue runs for a fixed time
    // to give an unwanted picker or popup the chance to appear.
    runMainQueueFor(std::chrono::milliseconds(50));

    EXPECT_FALSE(screen->cameraButton()->isHidden());
    EXPECT_EQ(screen->presentedController(), nullptr);
    EXPECT_EQ(managers.eventNames(), std::vector<QString>{"photoGuidelinesChooseCamera_button"});
    EXPECT_EQ(FakePlatform::shared().attribution->trackedTokens.size(), 1u);
    EXPECT_TRUE(FakePlatform::shared().camera->openedPositions.empty());
}

TEST(UploadPictureTest, APictureWithTwoFacesShowsTheErrorAndStoresNothing)
{
    SceneManagers managers;
    UploadScreen upload(managers);
    // Two separate boxes: the first spans 0.1 to 0.4 on both axes and the second 0.6 to 0.9, so
    // they do not overlap and cannot pass for one face.
    FakePlatform::shared().faceDetector->answer(
        std::vector<FaceObservation>{faceAt({0.1, 0.1, 0.3, 0.3}), faceAt({0.6, 0.6, 0.3, 0.3})});
    upload.pickPhoto();

    ASSERT_TRUE(runMainQueueUntil(
        [&] { return qobject_cast<QvPopupViewController*>(upload.screen->presentedController()) != nullptr; }));
    const auto* popup = qobject_cast<QvPopupViewController*>(upload.screen->presentedController());
    EXPECT_EQ(popup->viewModel().message, localized("faceVerification.error.multipleFaces"));
    // A refused picture must leave no trace: no parent is stored and the tabs are not built, so
    // the user is still on the upload screen.
    EXPECT_TRUE(managers.parents.storedPhotoParents().empty());
    EXPECT_EQ(upload.screen->mainTabs(), nullptr);
}

// An earlier error popup that lands on the picker while it is up goes with the picker, and the picked
// picture is taken as ever: the picker never stays on top of the tabs.
TEST(UploadPictureTest, APopupThatLandedOnThePickerGoesWithItAndThePickIsStored)
{
    SceneManagers managers;
    UploadScreen upload(managers);
    FakePlatform::shared().faceDetector->answer(std::vector<FaceObservation>{faceAt({0.3, 0.2, 0.4, 0.5})});
    upload.pickPhoto();
    // The picker has to be up at this point, because its answer was only posted and is delivered
    // in the waits below. Without this check the popup could land on the bare screen and the test
    // would prove nothing.
    ASSERT_NE(qobject_cast<ImagePickerController*>(upload.screen->presentedController()), nullptr);
    upload.screen->present(std::make_unique<QvPopupViewController>(QvPopupViewModel::error("earlier")),
                           ViewController::PresentationStyle::overFullScreen);

    ASSERT_TRUE(runMainQueueUntil([&] { return upload.screen->mainTabs() != nullptr; }));
    // Checked apart from the tabs, since the tabs could exist while a picker or popup still covers
    // them.
    ASSERT_TRUE(runMainQueueUntil([&] { return upload.screen->presentedController() == nullptr; }));
    EXPECT_EQ(managers.parents.storedPhotoParents().size(), 1u);
}

TEST(UploadPictureTest, AnAcceptedPictureIsStoredAsTheTopParentAndTheTabsCoverTheScreen)
{
    struct Case {
        QByteArray model;
        bool describes;
    };
    // Managers and screen are built anew for each model, so exactly one stored parent is expected
    // both times.
    for (const Case& backend : {Case{"legacy", false}, Case{"v2", true}}) {
        SceneManagers managers;
        FakePlatform::shared().faceDetector->answer(std::vector<FaceObservation>{faceAt({0.3, 0.3, 0.4, 0.4})});
        UploadScreen upload(managers, backend.model);
        upload.pickPhoto();
        ASSERT_TRUE(runMainQueueUntil([&] { return upload.screen->mainTabs() != nullptr; })) << backend.model.data();

        const auto stored = managers.parents.storedPhotoParents();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].parentSectionValue, "top");
        EXPECT_EQ(stored[0].parentTypeValue, "importedPicture");
        EXPECT_FALSE(stored[0].license);
        // For "legacy" the call list must be empty; for "v2" it holds the single description
        // request.
        ASSERT_EQ(upload.functions.calls.size(), backend.describes ? 1U : 0U);
        EXPECT_EQ(stored[0].imgDescription, backend.describes ? std::optional<QString>("a smiling man") : std::nullopt);
        if (backend.describes) {
            // The backend must be sent the same bytes that are stored: decoding the Base64 of the
            // request has to give back the stored picture exactly.
            EXPECT_EQ(QByteArray::fromBase64(upload.functions.calls[0].data["image"].get<std::string>().c_str()),
                      stored[0].picture);
        }
        // Lets pending layout and resize events run before the geometry of the tabs is compared
        // with the screen.
        QCoreApplication::processEvents();
        EXPECT_EQ(upload.screen->mainTabs()->view()->geometry(), upload.screen->view()->rect());
        // The tabs are a child controller inside the upload screen, not something it presents,
        // which is why presentedController() can be null while they show.
        EXPECT_EQ(upload.screen->mainTabs()->parentController(), upload.screen);
    }
}

TEST(UploadPictureTest, TheOverlayStaysUpUntilTheDescribedPictureIsStored)
{
    SceneManagers managers;
    FakePlatform::shared().faceDetector->answer(std::vector<FaceObservation>{faceAt({0.3, 0.3, 0.4, 0.4})});
    UploadScreen upload(managers);
    // Keeps the description call open, so the state between the face check and the store can be
    // looked at.
    upload.functions.holdAnswers = true;
    upload.pickPhoto();

    // A recorded call shows that the face check has already passed, because the description is
    // asked for after it.
    ASSERT_TRUE(runMainQueueUntil([&] { return !upload.functions.calls.empty(); }));
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(upload.showsLoading()) << "the face check answered, the description did not";
    EXPECT_TRUE(managers.parents.storedPhotoParents().empty());
    EXPECT_EQ(upload.screen->mainTabs(), nullptr);

    // Fails the held call, number 0 in the list. The picture is still stored, just without a
    // description, and no popup tells the user.
    upload.functions.answer(0, std::unexpected(BackendError(BackendError::Code::unavailable, "offline")));
    ASSERT_TRUE(runMainQueueUntil([&] { return upload.screen->mainTabs() != nullptr; }));
    EXPECT_FALSE(upload.showsLoading());
    const auto stored = managers.parents.storedPhotoParents();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_FALSE(stored[0].imgDescription) << "a failed description is not reported";
    EXPECT_EQ(upload.screen->presentedController(), nullptr);
}

// Makes the database refuse the insert. The user still reaches the tabs, with the error popup
// above them, and nothing is stored.
TEST(UploadPictureTest, APictureThatCannotBeStoredShowsTheTabsUnderItsOwnError)
{
    SceneManagers managers;
    // A second connection to the same database file. A trigger belongs to the schema in the file,
    // so it also stops inserts made by the connection under test.
    auto other = SqliteDatabase::open(QDir(managers.folder.path()).filePath("default.realm"));
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON SelectedParent "
                                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
    FakePlatform::shared().faceDetector->answer(std::vector<FaceObservation>{faceAt({0.3, 0.3, 0.4, 0.4})});
    // With "legacy" no description is requested, which leaves the failing insert as the only thing
    // that can go wrong here.
    UploadScreen upload(managers, "legacy");
    upload.pickPhoto();

    ASSERT_TRUE(runMainQueueUntil([&] { return upload.screen->mainTabs() != nullptr; }));
    ASSERT_TRUE(runMainQueueUntil(
        [&] { return qobject_cast<QvPopupViewController*>(upload.screen->presentedController()) != nullptr; }));
    const auto* popup = qobject_cast<QvPopupViewController*>(upload.screen->presentedController());
    EXPECT_EQ(popup->viewModel().message, localized(ParentsManager::notSavedKey));
    // If localized() handed back the key for a missing text, the check above would still pass;
    // this one makes sure that real wording is shown.
    EXPECT_NE(popup->viewModel().message, QString(ParentsManager::notSavedKey));
    EXPECT_TRUE(managers.parents.storedPhotoParents().empty());
    QTest::mouseClick(popup->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return upload.screen->presentedController() == nullptr; }));
    // Closing the popup must take away the popup alone: the upload screen stays presented and
    // keeps its tabs.
    EXPECT_EQ(upload.root.presentedController(), upload.screen);
    EXPECT_NE(upload.screen->mainTabs(), nullptr);
}

// A person's double click on a button is one tap: the button's event, its attribution and its picker come
// once, whether the picker opens, answers at once or cannot open at all, and however long the first tap
// takes: here each question to the picker outlasts any hold of input by a transition.
TEST(UploadPictureTest, ADoubleClickOnAButtonStartsItsPickOnce)
{
    const auto longerThanAnyTransition =
        AnimationTiming::seconds(ViewController::crossDissolveSeconds) + std::chrono::milliseconds(100);
    // In the last row the picker reports no camera, yet the tap still has to send its event and
    // its attribution once.
    const struct {
        const char* name;
        bool camera;
        bool cameraAvailable;
        const char* event;
        std::size_t attributionsOfATap;
    } table[] = {
        // The attribution events one tap tracks.
        {"photo", false, true, "photoGuidelinesChoosePhoto_button", 2},
        {"camera", true, true, "photoGuidelinesChooseCamera_button", 1},
        {"camera without one", true, false, "photoGuidelinesChooseCamera_button", 1},
    };
    for (const auto& row : table) {
        SceneManagers managers;
        UploadScreen upload(managers);
        upload.picker->answer.reset();
        upload.picker->cameraAvailable = row.cameraAvailable;
        upload.picker->slowness = longerThanAnyTransition;
        // Cleared after the screen has appeared, so the counts below belong to the taps alone.
        FakePlatform::shared().analytics->clear();
        FakePlatform::shared().attribution->trackedTokens.clear();
        QWidget* button = row.camera ? upload.screen->cameraButton() : upload.screen->pictureButton();
        ASSERT_TRUE(waitUntilInputIsTaken(*button)) << row.name;

        // Through the window, as a person's double click comes: press, release, press, release.
        QWindow* window = button->window()->windowHandle();
        // The click is sent to the window rather than the widget, so the button's centre is
        // converted to window coordinates.
        const QPoint center = button->mapTo(button->window(), button->rect().center());
        QTest::mouseDClick(window, Qt::LeftButton, {}, center);
        ASSERT_TRUE(runMainQueueUntil([&] { return !upload.screen->isPicking(); })) << row.name;

        EXPECT_EQ(managers.eventNames(), std::vector<QString>{row.event}) << row.name;
        EXPECT_EQ(FakePlatform::shared().attribution->trackedTokens.size(), row.attributionsOfATap) << row.name;
        // At most one rather than exactly one, because the row without a camera may end with no
        // pick at all.
        EXPECT_LE(upload.picker->picks.size(), 1u) << row.name;

        // Once that pick has ended, the next click is a tap of its own.
        ASSERT_TRUE(waitUntilInputIsTaken(*button)) << row.name;
        QTest::mouseClick(window, Qt::LeftButton, {}, center);
        // Two events in total: one for the whole double click and one for this single click.
        EXPECT_EQ(managers.eventNames(), (std::vector<QString>{row.event, row.event})) << row.name;
    }
}

TEST(UploadPictureTest, APickWithoutAPictureOnlyWritesTheLogLine)
{
    SceneManagers managers;
    UploadScreen upload(managers);
    // The pick itself succeeds but carries an empty Image, unlike an answer without any Pick.
    upload.picker->answer = ImagePickerSource::Pick{Image()};
    FakePlatform::shared().logLibrary->clear();
    upload.pickPhoto();

    ASSERT_TRUE(runMainQueueUntil([&] {
        const auto messages = FakePlatform::shared().logLibrary->messages();
        return std::find(messages.begin(), messages.end(), "Error while retrieving image picked up") != messages.end();
    }));
    // Runs on after the log line, so that a popup or a stored parent arriving late would still be
    // caught.
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(upload.screen->presentedController(), nullptr);
    EXPECT_TRUE(managers.parents.storedPhotoParents().empty());
}

// The tabs live inside the upload screen, so a full-screen controller over them hides it too, and
// closing that controller makes it appear again. A page sheet does not count as a disappearance.
TEST(UploadPictureTest, AsTheTabsContainerItAppearsAgainEachTimeAFullScreenScreenOverTheTabsCloses)
{
    SceneManagers managers;
    FakePlatform::shared().faceDetector->answer(std::vector<FaceObservation>{faceAt({0.3, 0.3, 0.4, 0.4})});
    auto picker = std::make_shared<RecordingPickerSource>();
    auto dependencies = managers.uploadDependencies(picker);
    ViewController* home = nullptr;
    // Builds real tabs around a plain home screen. The raw pointer is taken before ownership moves
    // into the navigation controller, and it stays null until the screen asks for its tabs.
    dependencies.makeMainTabs = [&home](AnalyticsManager&) {
        auto homeScreen = std::make_unique<ViewController>();
        home = homeScreen.get();
        auto tabs = std::make_unique<TabBarController>();
        std::vector<std::pair<std::unique_ptr<ViewController>, TabBarController::TabBarItem>> items;
        items.emplace_back(std::make_unique<NavigationController>(std::move(homeScreen)),
                           TabBarController::TabBarItem{});
        tabs->setViewControllers(std::move(items));
        return tabs;
    };
    ViewController root;
    managers.show(root);
    root.present(std::make_unique<UploadPictureViewController>(std::move(dependencies)));
    auto* upload = qobject_cast<UploadPictureViewController*>(root.presentedController());
    QTest::mouseClick(upload->pictureButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return upload->mainTabs() != nullptr; }));
    const auto guidelineScreens = [&] {
        return std::ranges::count(managers.eventNames(), QStringLiteral("photoGuidelines_screen"));
    };
    ASSERT_EQ(guidelineScreens(), 1);

    for (const auto style :
         {ViewController::PresentationStyle::pageSheet, ViewController::PresentationStyle::fullScreen}) {
        home->present(std::make_unique<ViewController>(), style);
        bool closed = false;
        // The wait below keeps the flag alive until the callback has run, and makes sure one
        // screen is gone before the next style is tried.
        home->dismiss([&] { closed = true; });
        ASSERT_TRUE(runMainQueueUntil([&] { return closed; }));
    }

    // One event from the first appearance, none from the page sheet and one from the full-screen
    // close: 1 + 0 + 1 = 2.
    EXPECT_EQ(guidelineScreens(), 2) << "only the full-screen one took the tabs away";
    EXPECT_TRUE(managers.userDefaults.userDefaults().boolValue("uploadPictureAlreadyShown"));
}

} // namespace
} // namespace UploadPictureViewControllerTests
