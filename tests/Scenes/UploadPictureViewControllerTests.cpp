/*
 * Tests the upload screen with its outside steps replaced by lambdas: the fixture records picker
 * requests and pictures sent for description, and supplies a bare controller as the tabs. No
 * picker opens; a test hands its picture straight to imagePickerDidFinishPicking. The face check
 * is answered by the shared fake detector, and tests pump the main queue until the popup, tabs or
 * log line appears.
 */
#include "Platform/Localization.h"
#include "SceneManagers.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "TestSupport.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Source = UploadPictureViewController::ImageSource;

// The pixels hold no face. Acceptance or refusal comes from the observations scripted into the
// fake detector.
Image pictureOfAFace()
{
    QImage bitmap(200, 200, QImage::Format_RGB32);
    bitmap.fill(QColor(200, 160, 140));
    return Image(bitmap);
}

// Sets just the box; the other fields of the observation keep their defaults.
FaceObservation faceAt(QRectF box)
{
    FaceObservation face;
    face.boundingBox = box;
    return face;
}

// Presents a ready upload screen for each test. m_managers is declared before m_root, so the
// presented screen is destroyed before the managers its dependencies came from.
class UploadPictureTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto dependencies = m_managers.uploadDependencies();
        // Records the source and opens nothing, so both buttons can be clicked in a row without
        // waiting for a pick to end.
        dependencies.presentImagePicker = [this](UploadPictureViewController&, Source source) {
            m_presented.push_back(source);
        };
        // Completes inside the call itself, so a description never leaves the screen waiting in
        // these tests.
        dependencies.describePicture = [this](const QString& base64, auto completion) {
            m_described.push_back(base64);
            completion(QStringLiteral("a smiling man"));
        };
        dependencies.makeMainTabs = [this](AnalyticsManager&) {
            auto tabs = std::make_unique<ViewController>();
            m_tabs = tabs.get();
            return tabs;
        };
        m_managers.show(m_root);
        m_root.present(std::make_unique<UploadPictureViewController>(std::move(dependencies)));
        m_upload = qobject_cast<UploadPictureViewController*>(m_root.presentedController());
    }

    SceneManagers m_managers;
    ViewController m_root;
    // Borrowed from m_root, which owns the presented controller.
    UploadPictureViewController* m_upload = nullptr;
    std::vector<Source> m_presented;
    QStringList m_described;
    ViewController* m_tabs = nullptr;
};

} // namespace

TEST_F(UploadPictureTest, FirstAppearanceMarksTheUploadAsShown)
{
    ASSERT_NE(m_upload, nullptr);
    EXPECT_EQ(m_managers.eventNames(), std::vector<QString>{"photoGuidelines_screen"});
    EXPECT_TRUE(m_managers.userDefaults.userDefaults().boolValue("uploadPictureAlreadyShown"));
}

TEST_F(UploadPictureTest, EachButtonSendsItsEventAndOpensItsPickerDirectly)
{
    // Drops the event of the first appearance, leaving just the two button events to compare.
    FakePlatform::shared().analytics->clear();
    QTest::mouseClick(m_upload->cameraButton(), Qt::LeftButton);
    QTest::mouseClick(m_upload->pictureButton(), Qt::LeftButton);
    EXPECT_EQ(m_presented, (std::vector<Source>{Source::camera, Source::photoLibrary}));
    EXPECT_EQ(m_managers.eventNames(),
              (std::vector<QString>{"photoGuidelinesChooseCamera_button", "photoGuidelinesChoosePhoto_button"}));
}

TEST_F(UploadPictureTest, APictureWithTwoFacesShowsTheErrorAndStoresNothing)
{
    // The boxes span 0.1 to 0.4 and 0.6 to 0.9 on both axes, so they are clearly two faces.
    FakePlatform::shared().faceDetector->answer(
        std::vector<FaceObservation>{faceAt({0.1, 0.1, 0.3, 0.3}), faceAt({0.6, 0.6, 0.3, 0.3})});
    m_upload->imagePickerDidFinishPicking(pictureOfAFace());

    ASSERT_TRUE(runMainQueueUntil(
        [&] { return qobject_cast<QvPopupViewController*>(m_upload->presentedController()) != nullptr; }));
    const auto* popup = qobject_cast<QvPopupViewController*>(m_upload->presentedController());
    EXPECT_EQ(popup->viewModel().message, localized("faceVerification.error.multipleFaces"));
    // The refusal happens before anything is kept: no parent is stored and no tabs are built.
    EXPECT_TRUE(m_managers.parents.storedPhotoParents().empty());
    EXPECT_EQ(m_upload->mainTabs(), nullptr);
}

// Does not use the fixture's screen: the model name differs per case, so each pass builds its own
// managers and screen.
TEST_F(UploadPictureTest, AnAcceptedPictureIsStoredAsTheTopParentAndTheTabsCoverTheScreen)
{
    struct Case {
        QByteArray model;
        bool describes;
    };
    for (const Case& backend : {Case{"legacy", false}, Case{"v2", true}}) {
        SceneManagers managers;
        auto dependencies = managers.uploadDependencies();
        QStringList described;
        // Captures the local list by reference, which is sound because the screen is declared
        // after it and so destroyed first.
        dependencies.describePicture = [&described](const QString& base64, auto completion) {
            described << base64;
            completion(QStringLiteral("a smiling man"));
        };
        managers.remoteConfigSource->active["backend_ml_model_name"] = backend.model;
        FakePlatform::shared().faceDetector->answer(std::vector<FaceObservation>{faceAt({0.3, 0.3, 0.4, 0.4})});
        // Shown as the root itself instead of being presented, since this test needs no controller
        // beneath it.
        UploadPictureViewController screen(std::move(dependencies));
        managers.show(screen);

        screen.imagePickerDidFinishPicking(pictureOfAFace());
        ASSERT_TRUE(runMainQueueUntil([&] { return screen.mainTabs() != nullptr; })) << backend.model.data();

        const auto stored = managers.parents.storedPhotoParents();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].parentSectionValue, "top");
        EXPECT_EQ(stored[0].parentTypeValue, "importedPicture");
        EXPECT_FALSE(stored[0].license);
        // "legacy" must not ask for a description, while "v2" asks exactly once.
        EXPECT_EQ(described.size(), backend.describes ? 1 : 0);
        EXPECT_EQ(stored[0].imgDescription, backend.describes ? std::optional<QString>("a smiling man") : std::nullopt);
        if (backend.describes) {
            // The text sent for description decodes to the very bytes that are stored.
            EXPECT_EQ(QByteArray::fromBase64(described[0].toLatin1()), stored[0].picture);
        }
        EXPECT_EQ(screen.mainTabs()->view()->geometry(), screen.view()->rect());
        EXPECT_EQ(screen.mainTabs()->parentController(), &screen);
    }
}

TEST_F(UploadPictureTest, APickWithoutAPictureOnlyWritesTheLogLine)
{
    FakePlatform::shared().logLibrary->clear();
    // No picture at all. The screen writes a log line and shows no popup, so the log is what the
    // test waits for.
    m_upload->imagePickerDidFinishPicking(std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] {
        const auto messages = FakePlatform::shared().logLibrary->messages();
        return std::find(messages.begin(), messages.end(), "Error while retrieving image picked up") != messages.end();
    }));
    EXPECT_EQ(m_upload->presentedController(), nullptr);
    EXPECT_TRUE(m_managers.parents.storedPhotoParents().empty());
}
