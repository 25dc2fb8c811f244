/*
 * Clicks the buttons of the share row and watches what reaches the fakes behind it: analytics
 * events, saved photos, the pasteboard, opened addresses and alerts. A click goes through the row
 * to the model, which asks for the current picture through a callback, so a test changes the
 * picture by assigning one field. The fakes are shared by the whole process and are cleared before
 * each test, while the services, the model and the row are built anew.
 */
#include "Scenes/Sharing/ShareButtons/ShareCircleButtonsModel.h"
#include "Scenes/Sharing/ShareButtons/ShareCircleButtonsView.h"

#include "App/AppManager.h"
#include "Fakes/FakeAlertPresenter.h"
#include "Fakes/FakePlatform.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Logger.h"
#include "Scenes/Sharing/ShareSheetView.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "Services/AuthenticationService.h"
#include "Services/FirestoreService.h"
#include "Services/FunctionsService.h"
#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace ShareCircleButtonsTests {
namespace {

using Status = PhotoLibrary::AuthorizationStatus;

// Members are built in the order they are declared, and later ones use earlier ones: the managers
// need the logger, the model needs the managers, and the row needs the model and the alerts.
// Moving one up would hand over an object that is not built yet.
class ShareRowTest : public testing::Test {
protected:
    // GoogleTest calls this after the members are built, so the fakes are cleared with the
    // services already connected to them.
    void SetUp() override { fakes.clear(); }

    std::vector<QString> events() const { return fakes.analytics->eventNames(); }

    FakePlatform& fakes = FakePlatform::shared();
    std::shared_ptr<Logger> logger = std::make_shared<Logger>(fakes.console, fakes.crashReporter);
    AppManager appManager{
        std::make_shared<AuthenticationService>(fakes.authentication, fakes.console, "TEAM"),
        std::make_shared<FirestoreService>(logger, fakes.documentDatabase, fakes.console),
        std::make_shared<FunctionsService>(fakes.callableFunctions, fakes.crashReporter, fakes.console), logger};
    SocialManager socialManager{
        TikTokService(fakes.photoLibrary, fakes.socialSdk, fakes.console), SnapService(fakes.socialSdk),
        InstagramService(QStringLiteral("4829105736218840"), fakes.pasteboard, fakes.urlOpener)};
    AnalyticsManager analytics{fakes.analytics, fakes.logLibrary};
    std::optional<QImage> picture;
    // The lambda reads `picture` when it is called, so a value assigned after the model was built
    // is still the one used.
    ShareCircleButtonsModel model{appManager, socialManager, analytics, fakes.photoLibrary, [this] { return picture; }};
    std::shared_ptr<FakeAlertPresenter> alerts = std::make_shared<FakeAlertPresenter>();
    ShareCircleButtonsView row{model, QSize(60, 60), fakes.urlOpener, alerts};
};

// The sides differ, so the picture can be recognised by its 20 x 30 size after encoding and
// decoding.
QImage card()
{
    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    return image;
}

// `saves` settles the whole outcome: either one photo, one event and no alert, or no photo, no
// event and one alert.
struct DownloadCase {
    const char* name;
    Status status;
    bool saves;
};

class ShareRowDownloadTest : public ShareRowTest, public testing::WithParamInterface<DownloadCase> {};

TEST_P(ShareRowDownloadTest, SavesOnlyWithAccessOrBeforeTheQuestion)
{
    const DownloadCase& entry = GetParam();
    fakes.photoLibrary->status = entry.status;
    // A picture is there in every case, so a save that does not happen is down to the status
    // alone.
    picture = card();

    QTest::mouseClick(row.downloadButton(), Qt::LeftButton);

    EXPECT_EQ(fakes.photoLibrary->photos.size(), entry.saves ? 1u : 0u);
    EXPECT_EQ(events(), entry.saves ? std::vector<QString>{"download_image"} : std::vector<QString>{});
    EXPECT_EQ(model.isNoAccessGalleryAlertPresented(), !entry.saves);
    // Stops on a wrong count, since back() on an empty list is undefined.
    ASSERT_EQ(alerts->alerts.size(), entry.saves ? 0u : 1u);
    if (!entry.saves) {
        const Alert& alert = alerts->alerts.back();
        EXPECT_EQ(alert.style, Alert::Style::alert);
        EXPECT_EQ(alert.title, "Permission denied");
        EXPECT_EQ(alert.message, "Please allow access to the photo library in settings");
        EXPECT_EQ(alerts->actionTitles(), (std::vector<QString>{"Settings", "Cancel"}));
        EXPECT_EQ(alert.actions[1].role, AlertAction::Role::cancel);
    }
}

// Limited access is treated as a refusal, while a status not yet determined lets the save go
// ahead.
INSTANTIATE_TEST_SUITE_P(Statuses, ShareRowDownloadTest,
                         testing::Values(DownloadCase{"Authorized", Status::authorized, true},
                                         DownloadCase{"NotDetermined", Status::notDetermined, true},
                                         DownloadCase{"Denied", Status::denied, false},
                                         DownloadCase{"Restricted", Status::restricted, false},
                                         DownloadCase{"Limited", Status::limited, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ShareRowTest, EitherButtonOfThePermissionAlertClosesItAndOnlySettingsOpensThePage)
{
    fakes.photoLibrary->status = Status::denied;
    for (const QString button : {"Cancel", "Settings"}) {
        QTest::mouseClick(row.downloadButton(), Qt::LeftButton);
        ASSERT_TRUE(model.isNoAccessGalleryAlertPresented());

        // The tap has to find a button with this title; otherwise the alert would stay open and
        // the next round would start from the wrong state.
        ASSERT_TRUE(alerts->tap(button));
        EXPECT_FALSE(model.isNoAccessGalleryAlertPresented()) << button.toStdString();
    }
    EXPECT_EQ(alerts->alerts.size(), 2u) << "each denied tap asks again";
    // The desktop takes the application's settings page on a later turn (it shows them as the settings folder).
    ASSERT_TRUE(runMainQueueUntil([&] { return !fakes.urlOpener->opened.empty(); }));
    EXPECT_EQ(fakes.urlOpener->opened, std::vector<QUrl>{QUrl(QStringLiteral("app-settings:"))});
}

// Instagram reports its tap even when there is nothing to share, whereas the download event goes
// with an actual save and is missing here.
TEST_F(ShareRowTest, WithoutAPictureInstagramAndDownloadDoNothingMore)
{
    QTest::mouseClick(row.instagramButton(), Qt::LeftButton);
    QTest::mouseClick(row.downloadButton(), Qt::LeftButton);
    // Sharing to Instagram fills the pasteboard on a later turn, so an empty one means something
    // only after the queue has run for a while.
    runMainQueueFor(std::chrono::milliseconds(20));

    EXPECT_EQ(events(), std::vector<QString>{"share_instagram"});
    EXPECT_TRUE(fakes.pasteboard->items.empty());
    EXPECT_TRUE(fakes.photoLibrary->photos.empty());
}

// The first tap finds no picture and puts nothing on the pasteboard, the second finds the one just
// assigned, and both are reported.
TEST_F(ShareRowTest, InstagramUsesThePictureOfTheMomentOfTheTap)
{
    QTest::mouseClick(row.instagramButton(), Qt::LeftButton);
    picture = card();
    QTest::mouseClick(row.instagramButton(), Qt::LeftButton);

    ASSERT_TRUE(runMainQueueUntil([&] { return !fakes.pasteboard->items.empty(); }));
    // The pasteboard holds encoded bytes, so they are decoded before the size is compared. The
    // wait above guarantees that there is a first item.
    EXPECT_EQ(QImage::fromData(fakes.pasteboard->items[0].value(InstagramService::backgroundImageKey)).size(),
              QSize(20, 30));
    EXPECT_EQ(events(), (std::vector<QString>{"share_instagram", "share_instagram"}));
}

// The sheet opens without a picture too, with no items in it, so the button works before there is
// anything to share.
TEST_F(ShareRowTest, MoreOpensTheSheetWithThePictureAsItsOnlyItem)
{
    for (const bool withPicture : {false, true}) {
        picture = withPicture ? std::optional(card()) : std::nullopt;
        QTest::mouseClick(row.moreButton(), Qt::LeftButton);

        ASSERT_TRUE(model.isShareSheetPresented());
        ASSERT_NE(row.shareSheet(), nullptr);
        EXPECT_EQ(row.shareSheet()->activityItems().size(), withPicture ? 1u : 0u);
        EXPECT_TRUE(row.shareSheet()->excludedActivityTypes().isEmpty());
        // Closes the sheet as a user would. The model's flag has to fall with it, or the next
        // round could not tell a newly opened sheet from this one.
        row.shareSheet()->reject();
        EXPECT_FALSE(model.isShareSheetPresented());
    }
    EXPECT_EQ(events(), (std::vector<QString>{"share_more", "share_more"}));
}

} // namespace
} // namespace ShareCircleButtonsTests
