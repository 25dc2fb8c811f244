/*
 * Drives a media picking screen from the source sheet, or from a direct request, through the
 * picker to the pictures it is handed. The fixture shows the screen in a window over a fake camera
 * and a scripted library; tests choose sheet actions by their localised titles and then run the
 * main queue until the presented controller or the list of picks changes. The camera, the library
 * and the recorded event names are the shared state the expectations read. Absence is checked by
 * running the queue a little longer, or once the picker has gone.
 */
#include "Fakes/FakePhotoLibraryPicker.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/MediaPicker/DesktopImagePickerSource.h"
#include "Scenes/MediaPicker/MediaPickerController.h"
#include "Scenes/ThemeInputs/CameraView.h"
#include "Support/SceneManagers.h"
#include "TestSupport.h"
#include "UIComponents/Framework/AlertController.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace MediaPickerControllerTests {
namespace {

using SourceType = ImagePickerSource::SourceType;

// A picking screen over the desktop's source, with the platform's fake camera and a scripted photo
// library; it keeps what it is handed.
class PickingScreen final : public MediaPickerController {
public:
    using MediaPickerController::MediaPickerController;

    // The pick is recorded first and the picker dismissed after it, while its identifier can still
    // be read. The tests that wait for the presented controller to become null after a pick depend
    // on this dismissal.
    void imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                               const ImagePickerSource::Pick& info) override
    {
        picks.push_back({picker.accessibilityIdentifier(), info.originalImage});
        picker.dismissItself();
    }

    struct Received {
        // The string given when the sheet or picker was presented, read back from the picker; it
        // tells which section a picture is for.
        std::optional<QString> identifier;
        Image picture;
    };
    // One entry per hand-over, null pictures included, so the size also shows a pick that came
    // twice or should not have come.
    std::vector<Received> picks;
};

class MediaPickerTest : public testing::Test {
protected:
    MediaPickerTest() { managers.show(screen); }

    // Null both when nothing is presented and when a picker is, so a non-null result proves that
    // the sheet itself is up.
    AlertController* sheet() const { return qobject_cast<AlertController*>(screen.presentedController()); }
    // Stays null until a picker is presented and its view holds a camera view, which lets the
    // tests poll it.
    CameraView* cameraView() const
    {
        auto* picker = qobject_cast<ImagePickerController*>(screen.presentedController());
        return picker == nullptr ? nullptr : picker->view()->findChild<CameraView*>();
    }
    // A failed assertion in here leaves only this helper; the calling test goes on, and its next
    // wait then fails as well.
    void openSheetAndChoose(const QString& key)
    {
        screen.presentMediaSourceSheet(QStringLiteral("bottomSection"), ViewController::PresentationStyle::fullScreen);
        ASSERT_NE(sheet(), nullptr);
        ASSERT_TRUE(sheet()->chooseAction(localized(key)));
    }
    // PNG is lossless, so the exact colour can be checked after decoding. The 6 x 6 size also
    // differs from the 4 x 4 camera photo expected below.
    static QByteArray png(QColor colour)
    {
        QImage bitmap(6, 6, QImage::Format_RGB32);
        bitmap.fill(colour);
        return Image(bitmap).pngData();
    }

    // The order of these members matters: the screen is built from the ones above it, and is
    // destroyed before them.
    SceneManagers managers;
    FakeCamera& camera = *FakePlatform::shared().camera;
    // Shared with the screen's source, so a test can change the files and the scripted pick after
    // the screen has been built.
    std::shared_ptr<FakePhotoLibraryPicker> library = std::make_shared<FakePhotoLibraryPicker>();
    PickingScreen screen{managers.analytics, managers.mediaPermissions,
                         std::make_shared<DesktopImagePickerSource>(FakePlatform::shared().camera, library)};
};

TEST_F(MediaPickerTest, TheSheetIsReportedOnceShownAndItsCancelSendsNothing)
{
    screen.presentMediaSourceSheet(std::nullopt, ViewController::PresentationStyle::fullScreen);
    ASSERT_NE(sheet(), nullptr);
    // Pairs of title and style are compared as a list, so the order of the actions is checked too,
    // with cancel first.
    std::vector<std::pair<QString, AlertController::ActionStyle>> actions;
    for (const auto& action : sheet()->actions()) {
        actions.emplace_back(action.title, action.style);
    }
    using enum AlertController::ActionStyle;
    EXPECT_EQ(actions, (std::vector<std::pair<QString, AlertController::ActionStyle>>{
                           {localized("common.cancel"), cancel},
                           {localized("importMedia.choice.gallery"), defaultStyle},
                           {localized("importMedia.choice.camera"), defaultStyle}}));
    EXPECT_EQ(sheet()->tintColor(), QColor(0, 122, 255));
    // The event may come after the sheet is already up, hence the wait before comparing.
    ASSERT_TRUE(runMainQueueUntil([&] { return !managers.eventNames().empty(); }));
    EXPECT_EQ(managers.eventNames(), std::vector<QString>{"mediaSourceSheet"});

    ASSERT_TRUE(sheet()->chooseAction(localized("common.cancel")));
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    // Gives a late event from the cancel time to arrive; without it the unchanged list would prove
    // little.
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(managers.eventNames(), std::vector<QString>{"mediaSourceSheet"});
    EXPECT_EQ(library->pickCount, 0);
}

TEST_F(MediaPickerTest, WithoutACameraTheCameraChoiceIsReportedAndNothingOpens)
{
    camera.hasCamera = false;
    openSheetAndChoose("importMedia.choice.camera");
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    // The same request without the sheet. It adds no event, so the two names expected below both
    // come from the first attempt.
    screen.presentImagePicker(SourceType::camera, std::nullopt, ViewController::PresentationStyle::overFullScreen);
    runMainQueueFor(std::chrono::milliseconds(50));

    EXPECT_EQ(screen.presentedController(), nullptr) << "no picker and no message";
    EXPECT_TRUE(camera.openedPositions.empty());
    EXPECT_EQ(managers.eventNames(), (std::vector<QString>{"mediaSourceSheet", "mediaSourceSheetCamera_button"}));
}

TEST_F(MediaPickerTest, TheCameraShowsItsPreviewAndTakesOneFrontPhotoOnlyWhenTheShutterIsPressed)
{
    openSheetAndChoose("importMedia.choice.camera");
    CameraView* cameraView = nullptr;
    // The assignment inside the condition keeps the view that ended the wait, for use in the
    // checks and the click.
    ASSERT_TRUE(runMainQueueUntil([&] { return (cameraView = this->cameraView()) != nullptr; }));
    // Time for an unasked capture or a second start to show before the counts are read.
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(camera.openedPositions, std::vector<CameraPosition>{CameraPosition::front});
    EXPECT_EQ(camera.startCount, 1);
    EXPECT_EQ(camera.captureCount, 0) << "no photo before the user takes it";
    EXPECT_TRUE(screen.picks.empty());
    EXPECT_TRUE(cameraView->isVisible());
    EXPECT_EQ(cameraView->size(), screen.presentedController()->view()->size()) << "the camera fills the screen";

    QTest::mouseClick(cameraView->shutterButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return !screen.picks.empty(); }));

    EXPECT_EQ(camera.captureCount, 1);
    EXPECT_EQ(screen.picks[0].identifier, "bottomSection");
    EXPECT_EQ(screen.picks[0].picture.bitmap().size(), QSize(4, 4));
    EXPECT_EQ(managers.eventNames().back(), "mediaSourceSheetCamera_button");
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
}

TEST_F(MediaPickerTest, CancellingTheCameraHandsOverNothing)
{
    openSheetAndChoose("importMedia.choice.camera");
    CameraView* cameraView = nullptr;
    ASSERT_TRUE(runMainQueueUntil([&] { return (cameraView = this->cameraView()) != nullptr; }));

    QTest::mouseClick(cameraView->cancelButton(), Qt::LeftButton);

    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    EXPECT_TRUE(screen.picks.empty());
    EXPECT_EQ(camera.captureCount, 0);
}

TEST_F(MediaPickerTest, TheLibraryHandsOverThePickedPictureANullOneForAnotherFileAndNothingOnCancel)
{
    // Paths mapped to file contents. The text file cannot be decoded as a picture, yet it must
    // still be handed over, as a null image.
    library->files = {{"/pictures/face.png", png(Qt::green)}, {"/pictures/notes.txt", "just text"}};
    for (const QString& file : {QStringLiteral("/pictures/face.png"), QStringLiteral("/pictures/notes.txt")}) {
        // Taken anew in each round, so the wait is for exactly one more pick: from 0 to 1 for the
        // picture, then from 1 to 2 for the text file.
        const std::size_t before = screen.picks.size();
        library->picked = PhotosPickerItem{file};
        openSheetAndChoose("importMedia.choice.gallery");
        ASSERT_TRUE(runMainQueueUntil(
            [&] { return screen.presentedController() == nullptr && screen.picks.size() == before + 1; }));
    }
    ASSERT_EQ(screen.picks.size(), 2u);
    EXPECT_EQ(screen.picks[0].picture.bitmap().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(screen.picks[1].picture.isNull());

    // No scripted item stands for a cancelled dialog.
    library->picked.reset();
    openSheetAndChoose("importMedia.choice.gallery");
    // Two rounds above and this one make three. Waiting for the count first makes sure the library
    // was really asked before the cancel is judged.
    ASSERT_TRUE(runMainQueueUntil([&] { return library->pickCount == 3; }));
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    EXPECT_EQ(screen.picks.size(), 2u);
    EXPECT_TRUE(camera.openedPositions.empty());
}

// A popup the screen asked for earlier can land on the picker while its dialog is open; when the picker
// ends, by a pick or a cancel, it goes with what lies on it, rather than closing that and staying up with
// no dialog, which no tap or key could then close.
TEST_F(MediaPickerTest, APickerEndsWithWhatWasPresentedOverItWhileItWasUp)
{
    library->files = {{"/pictures/face.png", png(Qt::green)}};
    // One round with a pick and one with a cancel, as both ways of ending must clear what lies on
    // top.
    for (const std::optional<PhotosPickerItem>& picked :
         {std::optional(PhotosPickerItem{"/pictures/face.png"}), std::optional<PhotosPickerItem>()}) {
        SCOPED_TRACE(picked ? "picked" : "cancelled");
        library->picked = picked;
        screen.presentImagePicker(SourceType::photoLibrary, std::nullopt,
                                  ViewController::PresentationStyle::overFullScreen);
        auto* picker = qobject_cast<ImagePickerController*>(screen.presentedController());
        ASSERT_NE(picker, nullptr);
        // Presented through the screen, not the picker; the next assertion shows that it landed on
        // the picker, without which the rest would test nothing.
        screen.present(std::make_unique<ViewController>(), ViewController::PresentationStyle::overFullScreen);
        ASSERT_NE(picker->presentedController(), nullptr);
        // The view may be deleted along with its controller. QPointer then turns null instead of
        // dangling, and both deleted and hidden count as gone.
        const QPointer<QWidget> late = picker->presentedController()->view();

        ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
        EXPECT_TRUE(late.isNull() || late->isHidden());
    }
    // Only the first round hands over a picture; the cancelled one adds none.
    ASSERT_EQ(screen.picks.size(), 1u);
    EXPECT_EQ(screen.picks[0].picture.bitmap().pixelColor(0, 0), QColor(Qt::green));
}

} // namespace
} // namespace MediaPickerControllerTests
