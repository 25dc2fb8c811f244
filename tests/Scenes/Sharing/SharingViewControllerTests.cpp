/*
 * Runs the whole sharing screen against fake services and checks what the user sees, which events
 * are sent and what is stored. The fixture's harness holds the remote settings, backend functions,
 * storage, history and window. A test first configures it and stores a baby, then calls open(),
 * which presents the screen and lets it settle, and finally taps buttons and waits on the main
 * queue for the result. Pictures are solid colours, so one pixel tells which variant is shown.
 */
#include "Scenes/Sharing/SharingViewController.h"

#include "Platform/Foundation/Localization.h"
#include "Platform/Sqlite/SqliteDatabase.h"
#include "Scenes/Sharing/ShareCard/ShareCardView.h"
#include "Scenes/Sharing/ShareSheetView.h"
#include "Support/ResultScreensHarness.h"
#include "UIComponents/Loading/LoadingView.h"
#include "UIComponents/Popup/QvPopupViewController.h"
#include "UIComponents/Style/AppStyle.h"

#include <QGraphicsOpacityEffect>
#include <QTest>

#include <gtest/gtest.h>

namespace SharingViewControllerTests {
namespace {

using namespace std::chrono_literals;

// Builds a successful backend answer in the shape the generation expects: the id and the picture's
// address inside data, beside the success flag.
nlohmann::json generationAnswer(const QString& id, const QUrl& picture)
{
    return {{"success", true},
            {"data", {{"generationId", id.toStdString()}, {"imageUrl", picture.toString().toStdString()}}}};
}

// A widget without an opacity effect is drawn fully opaque, so a missing effect reads as 1.0 and
// callers need no special case.
double alphaOf(const QWidget& widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget.graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// One pixel is enough because the stored pictures are solid. It is read from the image view
// itself, so it proves what is displayed and not just which mode is set.
QColor shownColour(const SharingViewController& screen)
{
    return screen.babyResultView()->childBlurableImageView()->image().image.bitmap().pixelColor(1, 1);
}

// Remote settings and backend answers are set on the harness before open(), so that the screen
// finds them when it is created and first shown.
class SharingScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The review popup is for another test.
        harness.generation.userDefaults.userDefaults().setBool(true, SharingViewController::hasSeenReviewPopupKey);
    }

    // Presents the sharing screen of the baby and lets it settle.
    SharingViewController& open(std::optional<GeneratedBaby> baby)
    {
        // The baby is handed over before presenting, because the screen decides what to show, or
        // to dismiss itself, as it appears. The reference is taken before the move: ownership
        // passes to the presenting controller, and the reference holds only while the screen stays
        // presented.
        auto screen = std::make_unique<SharingViewController>(harness.sharingServices());
        screen->setGeneratedBaby(std::move(baby));
        SharingViewController& opened = *screen;
        harness.root.present(std::move(screen));
        runMainQueueFor(20ms);
        return opened;
    }

    // Waits for something to be presented over the screen. The result is null if nothing came or
    // if it is not a popup, so callers assert on it before use.
    QvPopupViewController* popupOver(ViewController& screen)
    {
        runMainQueueUntil([&] { return screen.presentedController() != nullptr; });
        return qobject_cast<QvPopupViewController*>(screen.presentedController());
    }

    // Loading is judged by whether a LoadingView exists below the screen's view, so one that was
    // merely hidden would still count as loading.
    static bool isLoading(SharingViewController& screen) { return screen.view()->findChild<LoadingView*>() != nullptr; }

    ResultScreensHarness harness;
};

// One row of the network table. No sharingSocials leaves the remote value unset, which is a
// different case from an empty text or an empty list.
struct ShareButtonsCase {
    const char* name;
    std::optional<QByteArray> sharingSocials;
    QString tikTokAppId;
    bool instagram;
    bool snapchat;
    bool tiktok;
};

// Joins the screen fixture with a parameter, so the table rows run with the same harness and
// open() as the plain tests.
class SharingButtonsTest : public SharingScreenTest, public testing::WithParamInterface<ShareButtonsCase> {};

TEST_P(SharingButtonsTest, ShowsTheNetworksOfTheRemoteListAndAlwaysMore)
{
    const ShareButtonsCase& row = GetParam();
    if (row.sharingSocials) {
        harness.setRemote("sharing_socials", *row.sharingSocials);
    }
    // Set before open(), which is where the harness hands its services to the new screen.
    harness.tikTokAppId = row.tikTokAppId;
    auto& screen = open(harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}));

    EXPECT_EQ(!screen.instaButton()->isHidden(), row.instagram);
    EXPECT_EQ(!screen.snapButton()->isHidden(), row.snapchat);
    EXPECT_EQ(!screen.tiktokButton()->isHidden(), row.tiktok);
    EXPECT_FALSE(screen.moreButton()->isHidden());
}

// A text that is no list and an empty list both fall back to Instagram alone, while a usable list
// is taken literally, even if it leaves Instagram out. Names are case-sensitive: "Instagram" shows
// no button. TikTok also needs an app id, so the same row hides it although it is listed. With no
// remote value, all three networks show.
INSTANTIATE_TEST_SUITE_P(
    RemoteLists, SharingButtonsTest,
    testing::Values(ShareButtonsCase{"EmptyText", "", "", true, false, false},
                    ShareButtonsCase{"Undecodable", "instagram,", "", true, false, false},
                    ShareButtonsCase{"Empty", "[]", "", true, false, false},
                    ShareButtonsCase{"WithoutInstagram", R"(["snapchat","tiktok"])", "123", false, true, true},
                    ShareButtonsCase{"TikTokWithoutAppId", R"(["tiktok","Instagram"])", "", false, false, false},
                    ShareButtonsCase{"Default", std::nullopt, "123", true, true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One row of the family button table. buttonShown and buttonEnabled are separate because a
// disabled button stays visible but dimmed.
struct FamilyModeCase {
    const char* name;
    bool familyModeEnabled;
    Gender babyGender;
    std::vector<Gender> variants;
    FamilyMode expected;
    bool buttonShown;
    bool buttonEnabled;
    QString title;
};

class SharingFamilyModeTest : public SharingScreenTest, public testing::WithParamInterface<FamilyModeCase> {};

TEST_P(SharingFamilyModeTest, DerivesTheFamilyButtonFromTheStoredVariants)
{
    const FamilyModeCase& row = GetParam();
    harness.setRemote("is_family_mode_enabled", row.familyModeEnabled ? "true" : "false");
    // Stored without pictures, then given exactly the row's variants. This allows a baby whose own
    // gender has no picture, such as the boy in NoPlainPicture who only has a girl's.
    GeneratedBaby baby = harness.storeBaby(row.babyGender, {});
    for (const Gender variant : row.variants) {
        baby.media(variant) = BabyMediaPaths{.picturePath = harness.pictureFile(rawValue(variant) + ".jpg", Qt::gray)};
    }
    auto& screen = open(baby);

    EXPECT_EQ(screen.familyMode(), row.expected);
    EXPECT_EQ(!screen.familyModeButton()->isHidden(), row.buttonShown);
    // Opacity, enabled state and title matter only while the button is visible, so hidden rows
    // skip them.
    if (row.buttonShown) {
        EXPECT_EQ(screen.familyModeButton()->isEnabled(), row.buttonEnabled);
        EXPECT_DOUBLE_EQ(alphaOf(*screen.familyModeButton()), row.buttonEnabled ? 1.0 : 0.3);
        EXPECT_EQ(screen.familyModeButton()->text(), row.title);
    }
    // Taps of a hidden or disabled button change nothing.
    if (!row.buttonEnabled) {
        // The handler is called directly, because a disabled or hidden button would not pass a
        // click on and the handler's own check would go untested.
        screen.didTouchFamilyButton();
        EXPECT_EQ(screen.familyMode(), row.expected);
        EXPECT_TRUE(harness.functions->calls.empty());
    }
}

// SwitchedOff has both pictures and still hides the button: the remote switch outranks the stored
// variants. The other rows follow the variants of the baby's own gender.
INSTANTIATE_TEST_SUITE_P(
    Modes, SharingFamilyModeTest,
    testing::Values(
        FamilyModeCase{"SwitchedOff",
                       false,
                       Gender::boy,
                       {Gender::boy, Gender::boyandfamily},
                       FamilyMode::hidden,
                       false,
                       false,
                       ""},
        FamilyModeCase{
            "OnlyThePlainPicture", true, Gender::boy, {Gender::boy}, FamilyMode::create, true, true, "Create family"},
        FamilyModeCase{"BothPictures",
                       true,
                       Gender::girl,
                       {Gender::girl, Gender::girlandfamily},
                       FamilyMode::baby,
                       true,
                       true,
                       "Family"},
        FamilyModeCase{"NoPlainPicture", true, Gender::boy, {Gender::girl}, FamilyMode::disabled, true, false, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SharingScreenTest, TheFamilyButtonTogglesBetweenThePlainAndTheFamilyPicture)
{
    harness.setRemote("is_family_mode_enabled", "true");
    auto& screen = open(harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}, {Gender::boyandfamily, Qt::yellow}}));
    // Both pictures are stored, so the screen starts on the plain one and the first tap can switch
    // without generating anything.
    ASSERT_EQ(screen.familyMode(), FamilyMode::baby);
    EXPECT_EQ(shownColour(screen), QColor(Qt::green));

    QTest::mouseClick(screen.familyModeButton(), Qt::LeftButton);
    EXPECT_EQ(screen.familyMode(), FamilyMode::family);
    EXPECT_EQ(shownColour(screen), QColor(Qt::yellow));
    // The title names the picture the next tap leads to, not the one shown.
    EXPECT_EQ(screen.familyModeButton()->text(), "Baby");
    // The selected gender stays the plain one while the family picture shows, which is what lets
    // the next tap find its way back.
    EXPECT_EQ(screen.genderSelected(), Gender::boy);

    QTest::mouseClick(screen.familyModeButton(), Qt::LeftButton);
    EXPECT_EQ(screen.familyMode(), FamilyMode::baby);
    EXPECT_EQ(shownColour(screen), QColor(Qt::green));
}

TEST_F(SharingScreenTest, SwitchingGenderShowsTheOtherVariantOrItsRevealCover)
{
    harness.setRemote("is_family_mode_enabled", "true");
    harness.setRemote("allow_gender_change_for_premium", "true");
    auto& screen = open(harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}, {Gender::boyandfamily, Qt::yellow}}));
    ASSERT_NE(screen.genderSwitchVC(), nullptr);
    // Starting from the family picture shows that switching gender also leaves family mode.
    screen.didTouchFamilyButton();
    ASSERT_EQ(screen.familyMode(), FamilyMode::family);

    // The girl was never generated: the cover invites to make her, the family button cannot be used.
    for (int tap = 0; tap < 2; ++tap) {
        QTest::mouseClick(screen.genderSwitchVC()->rightButton(), Qt::LeftButton);
    }
    EXPECT_EQ(screen.genderSelected(), Gender::girl);
    // A gender without a picture swaps the screen's parts: the cover and the see-the-baby button
    // come in, the bottom panel goes.
    EXPECT_FALSE(screen.babyResultView()->revealView()->isHidden());
    EXPECT_FALSE(screen.seeBabyButton()->isHidden());
    EXPECT_TRUE(screen.bottomView()->isHidden());
    EXPECT_EQ(screen.familyMode(), FamilyMode::disabled);
    const auto switches = harness.eventsNamed("sharingSwitchGender_button");
    ASSERT_EQ(switches.size(), 2u) << "every tap counts, also of the chosen button";
    EXPECT_EQ(switches[1], (nlohmann::json{{"gender", "girl"}}));

    QTest::mouseClick(screen.genderSwitchVC()->leftButton(), Qt::LeftButton);
    EXPECT_EQ(screen.genderSelected(), Gender::boy);
    EXPECT_EQ(shownColour(screen), QColor(Qt::green)) << "the plain picture of the new gender";
    EXPECT_TRUE(screen.babyResultView()->revealView()->isHidden());
    // Coming back does not restore the earlier family mode: the mode is derived again from the
    // boy's variants, both stored, which gives baby.
    EXPECT_EQ(screen.familyMode(), FamilyMode::baby);
}

TEST_F(SharingScreenTest, TheBottomPanelReachesTheWindowsEdgeAndSeeTheBabyKeepsTheSafeAreasDistance)
{
    harness.setRemote("allow_gender_change_for_premium", "true");
    auto& screen = open(harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}));
    // The bottom edge in window coordinates. The widgets have different parents, so their own
    // positions could not be compared.
    const auto bottomInWindow = [&](const QWidget& widget) {
        return widget.mapTo(&harness.window, QPoint(0, widget.height())).y();
    };
    // Measured the same way from the central widget, so anything the window puts around it does
    // not shift the comparison.
    const int windowBottom = harness.window.centralWidget()->mapTo(&harness.window, QPoint(0, 0)).y() +
                             harness.window.centralWidget()->height();
    EXPECT_EQ(bottomInWindow(*screen.bottomView()), windowBottom);

    QTest::mouseClick(screen.genderSwitchVC()->rightButton(), Qt::LeftButton); // no girl yet: her cover
    // Lets the layout run after the switch; before that the button may not have its final
    // position.
    runMainQueueFor(20ms);
    ASSERT_FALSE(screen.seeBabyButton()->isHidden());
    EXPECT_EQ(windowBottom - bottomInWindow(*screen.seeBabyButton()), AppStyle::safeAreaBottomInset);

    QTest::mouseClick(screen.genderSwitchVC()->leftButton(), Qt::LeftButton);
    runMainQueueFor(20ms);
    // The panel was hidden while the cover showed, so its position is checked again after it
    // returns.
    EXPECT_EQ(bottomInWindow(*screen.bottomView()), windowBottom);
}

// One row of the layout table. A missing switchWidth means the exact width is left open and only
// overlap, window bounds and text fit are checked.
struct ControlsRowCase {
    const char* name;
    bool familyStored; // the family button then reads "Family" instead of "Create family"
    int windowWidth;
    std::optional<int> switchWidth;
};

class SharingControlsRowTest : public SharingScreenTest, public testing::WithParamInterface<ControlsRowCase> {};

// "Create family" is the family button's longest title: beside it the switch gives up width at the narrowest
// window, and has its full width wherever the row has room.
TEST_P(SharingControlsRowTest, TheSwitchAndTheFamilyButtonShareTheRowWithoutCoveringEachOther)
{
    const ControlsRowCase& row = GetParam();
    harness.setRemote("is_family_mode_enabled", "true");
    harness.setRemote("allow_gender_change_for_premium", "true");
    // Resized before open(), so the screen is laid out at this width from the start.
    harness.window.resize(row.windowWidth, ResultScreensHarness::windowSize.height());
    auto& screen =
        open(row.familyStored
                 ? harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}, {Gender::boyandfamily, Qt::yellow}})
                 : harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}));
    ASSERT_NE(screen.genderSwitchVC(), nullptr);
    // Guards the row's premise: the mode decides the title, and the title's length decides how
    // much room the switch gets.
    ASSERT_EQ(screen.familyMode(), row.familyStored ? FamilyMode::baby : FamilyMode::create);
    // Handles pending layout events so that the frames read below are the final ones.
    QCoreApplication::processEvents();

    // Both frames are mapped to the window because the two widgets sit in different containers.
    const auto inWindow = [&](const QWidget* widget) {
        return QRect(widget->mapTo(&harness.window, QPoint()), widget->size());
    };
    const QRect switchFrame = inWindow(screen.genderSwitchVC()->view());
    const QRect familyFrame = inWindow(screen.familyModeButton());
    EXPECT_FALSE(switchFrame.intersects(familyFrame))
        << "the switch ends at " << switchFrame.right() << ", the family button starts at " << familyFrame.left();
    // The united rectangle spans both frames, so one check covers both ends of the row.
    EXPECT_TRUE(harness.window.rect().contains(switchFrame | familyFrame));
    if (row.switchWidth) {
        EXPECT_EQ(switchFrame.width(), *row.switchWidth);
    }
    for (const QAbstractButton* button : {static_cast<QAbstractButton*>(screen.familyModeButton()),
                                          static_cast<QAbstractButton*>(screen.genderSwitchVC()->leftButton()),
                                          static_cast<QAbstractButton*>(screen.genderSwitchVC()->rightButton())}) {
        // The title's drawn width plus the icon must fit in the button. A switch that gave up too
        // much width would pass the overlap check with its text cut off, and this catches it.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()) + icon, button->width())
            << button->text().toStdString();
    }
}

// Only the long title at 360 leaves the width open. From 390 to 600 the switch stays at 200, so it
// does not grow with the window, and the shorter "Family" title leaves room for 200 even at 360.
INSTANTIATE_TEST_SUITE_P(Widths, SharingControlsRowTest,
                         testing::Values(ControlsRowCase{"CreateFamilyAtTheNarrowestWindow", false, 360, std::nullopt},
                                         ControlsRowCase{"CreateFamilyAtThePhonesWidth", false, 390, 200},
                                         ControlsRowCase{"CreateFamilyOnAWideWindow", false, 600, 200},
                                         ControlsRowCase{"FamilyAtTheNarrowestWindow", true, 360, 200}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SharingScreenTest, CreatingTheFamilyVariantStoresItAndShowsIt)
{
    harness.setRemote("is_family_mode_enabled", "true");
    // Puts the picture into the storage first, so the address in the backend's answer leads to
    // something the screen can really download.
    const QUrl generated =
        *harness.generation.storage.store("family.png", ResultScreensHarness::solid(Qt::magenta).pngData());
    harness.functions->answerWith("GenerateFamily", generationAnswer("gen-family", generated));
    auto& screen = open(harness.storeBaby(Gender::girl, {{Gender::girl, Qt::green}}));
    ASSERT_EQ(screen.familyMode(), FamilyMode::create);

    QTest::mouseClick(screen.familyModeButton(), Qt::LeftButton);
    // Checked right after the click, before the main queue runs: the loading view must come up
    // with the tap itself.
    EXPECT_TRUE(isLoading(screen));
    // The success event marks the end of the asynchronous work; the checks below would come too
    // early without this wait.
    ASSERT_TRUE(runMainQueueUntil([&] { return !harness.eventsNamed("generateBabyRequestSucceed").empty(); }));

    EXPECT_FALSE(isLoading(screen));
    EXPECT_EQ(harness.eventsNamed("generatingOtherGender")[0], (nlohmann::json{{"gender", "girlandfamily"}}));
    EXPECT_EQ(harness.eventsNamed("generateBabyRequestSucceed")[0],
              (nlohmann::json{{"gender", "girlandfamily"}, {"source", "result"}}));
    // One tap makes one request, and a family variant goes to its own backend function.
    ASSERT_EQ(harness.functions->calls.size(), 1u);
    EXPECT_EQ(harness.functions->calls[0].name, "GenerateFamily");
    EXPECT_EQ(screen.familyMode(), FamilyMode::family);
    // The generated variant is girlandfamily, yet the selection stays on the plain girl.
    EXPECT_EQ(screen.genderSelected(), Gender::girl);
    EXPECT_TRUE(screen.generatedBaby()->girlandfamily.has_value());
    EXPECT_EQ(shownColour(screen), QColor(Qt::magenta));
    EXPECT_EQ(screen.familyModeButton()->text(), "Baby");
}

TEST_F(SharingScreenTest, AVariantTheHistoryCouldNotRecordShowsWithItsOwnPopupWhoseCloseKeepsIt)
{
    harness.setRemote("is_family_mode_enabled", "true");
    const QUrl generated =
        *harness.generation.storage.store("family.png", ResultScreensHarness::solid(Qt::magenta).pngData());
    harness.functions->answerWith("GenerateFamily", generationAnswer("gen-family", generated));
    auto& screen = open(harness.storeBaby(Gender::girl, {{Gender::girl, Qt::green}}));
    // A second connection to the history's database file. A trigger belongs to the database and
    // not to a connection, so it also stops the updates that the screen's side makes.
    auto other = SqliteDatabase::open(harness.generation.folder.filePath("default.realm"));
    ASSERT_TRUE(other);
    // Created after the baby is stored and limited to updates: the baby's row is in place, and
    // only recording the new variant fails.
    ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE UPDATE ON GeneratedBaby "
                                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));

    QTest::mouseClick(screen.familyModeButton(), Qt::LeftButton);
    QvPopupViewController* popup = popupOver(screen);

    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->viewModel().message, localized(BabyGenerationManager::notSavedToHistoryKey));
    // The generation still counts as a success, since only the recording failed.
    EXPECT_EQ(harness.eventsNamed("generateBabyRequestSucceed").size(), 1u);
    // The history lacks the family picture although the screen shows it, which is the state the
    // popup tells the user about.
    EXPECT_FALSE(harness.generation.realm.generatedBabies()[0].girlandfamily.has_value());
    QTest::mouseClick(popup->closeButton(), Qt::LeftButton);
    // Closing takes away the popup alone; the sharing screen stays presented with the new picture.
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    EXPECT_EQ(harness.root.presentedController(), &screen);
    EXPECT_EQ(screen.familyMode(), FamilyMode::family);
    EXPECT_EQ(shownColour(screen), QColor(Qt::magenta));
}

TEST_F(SharingScreenTest, AFailedGenerationKeepsTheScreenAsItWas)
{
    harness.setRemote("is_family_mode_enabled", "true");
    harness.functions->failWith("Generate", BackendError(BackendError::Code::deadlineExceeded, "late"));
    // Kept as a copy so the screen's baby can be compared with it as a whole after the failure.
    const GeneratedBaby baby = harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}});
    auto& screen = open(baby);
    // The switch is called directly, since this test does not set the remote value that the tests
    // using the embedded switch set. The girl has no picture, so her cover appears.
    screen.genderSwitch(Gender::girl);
    ASSERT_FALSE(screen.seeBabyButton()->isHidden());

    QTest::mouseClick(screen.seeBabyButton(), Qt::LeftButton);
    QvPopupViewController* popup = popupOver(screen);

    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->viewModel().popupTemplate, QvPopupTemplate::red);
    EXPECT_EQ(harness.eventsNamed("sharingReveal_button")[0], (nlohmann::json{{"reveal_gender", "girl"}}));
    ASSERT_EQ(harness.eventsNamed("generateBabyRequestFailed").size(), 1u);
    // Only the source is compared here; the other fields of the failure event are left open.
    EXPECT_EQ(harness.eventsNamed("generateBabyRequestFailed")[0]["source"], "result");
    EXPECT_EQ(*screen.generatedBaby(), baby);
    EXPECT_EQ(screen.familyMode(), FamilyMode::disabled);
    // The cover stays in place, so the user can ask for the girl again once the popup is closed.
    EXPECT_FALSE(screen.babyResultView()->revealView()->isHidden());
    EXPECT_FALSE(isLoading(screen));
}

TEST_F(SharingScreenTest, SharingMoreOffersTheShareCardOfTheShownVariant)
{
    harness.setRemote("is_family_mode_enabled", "true");
    auto& screen = open(harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}, {Gender::boyandfamily, Qt::yellow}}));
    // The family picture is chosen first, so a card made from the plain green picture would be
    // noticed.
    screen.didTouchFamilyButton();

    QTest::mouseClick(screen.moreButton(), Qt::LeftButton);
    // The card is prepared asynchronously, and the sheet exists only once that is done.
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.view()->findChild<ShareSheetView*>() != nullptr; }));

    const auto* sheet = screen.view()->findChild<ShareSheetView*>();
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    // The card travels inside a QVariant. Another type would give a null image here and fail the
    // size check.
    const QImage card = sheet->activityItems()[0].value<QImage>();
    EXPECT_EQ(card.size(), ShareCardView::cardSize);
    // The family picture fills the baby's frame.
    const QRectF baby = ShareCardView::frames().baby;
    EXPECT_EQ(card.pixelColor(baby.center().toPoint()), QColor(Qt::yellow));
    EXPECT_FALSE(isLoading(screen));
    // The event names the plain gender, although the card shows boyandfamily.
    EXPECT_EQ(harness.eventsNamed("sharingMore_button")[0],
              (nlohmann::json{{"has_watermark", true}, {"baby_gender", "boy"}}));
}

TEST_F(SharingScreenTest, SharingToInstagramPutsTheCardOnThePasteboard)
{
    auto& screen = open(harness.storeBaby(Gender::girl, {{Gender::girl, Qt::green}}));

    // One handler serves the share buttons and tells the networks apart by the button passed to
    // it.
    screen.shareTapped(screen.instaButton());
    // Waits for both the item on the pasteboard and the end of loading, so the test does not
    // depend on which comes first.
    ASSERT_TRUE(
        runMainQueueUntil([&] { return !FakePlatform::shared().pasteboard->items.empty() && !isLoading(screen); }));

    const auto& items = FakePlatform::shared().pasteboard->items;
    ASSERT_EQ(items.size(), 1u);
    // The pasteboard holds encoded bytes, so they are decoded before the size is compared with
    // that of a share card.
    EXPECT_EQ(QImage::fromData(items[0].value(InstagramService::backgroundImageKey)).size(), ShareCardView::cardSize);
    const auto shares = harness.eventsNamed("sharingInsta_button");
    ASSERT_EQ(shares.size(), 1u);
    // The event is sent, and the card is on the pasteboard, even though is_installed is false.
    EXPECT_EQ(shares[0], (nlohmann::json{{"is_installed", false}, {"has_watermark", true}, {"baby_gender", "girl"}}));
}

TEST_F(SharingScreenTest, SharingAVariantWithoutItsPictureFileShowsTheError)
{
    GeneratedBaby baby = harness.storeBaby(Gender::boy, {});
    // The variant is present but its file does not exist, so the failure comes from preparing the
    // share and not from a missing variant.
    baby.boy = BabyMediaPaths{.picturePath = harness.generation.folder.filePath("missing.jpg")};
    auto& screen = open(baby);

    QTest::mouseClick(screen.moreButton(), Qt::LeftButton);
    QvPopupViewController* popup = popupOver(screen);

    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->viewModel().message, "This result has no picture to share.");
    EXPECT_FALSE(isLoading(screen));
    const auto messages = harness.generation.logger.messages();
    // The popup gives the user a plain sentence, while the log gets its own, more technical one.
    // Both have to appear.
    EXPECT_NE(std::ranges::find(messages, QString("Default baby media paths are empty.")), messages.end());
}

TEST_F(SharingScreenTest, WithoutABabyTheScreenLogsAndDismissesItself)
{
    // The returned reference is dropped on purpose: the screen dismisses itself and may already be
    // gone once open() has let it settle.
    open(std::nullopt);

    ASSERT_TRUE(runMainQueueUntil([&] { return harness.root.presentedController() == nullptr; }));
    const auto messages = harness.generation.logger.messages();
    EXPECT_NE(std::ranges::find(messages, QString("Generated baby nil")), messages.end());
}

// One row per way to close the popup.
struct ReviewAnswerCase {
    const char* name;
    // A pointer to the popup's getter, since the popup does not exist yet when the table is built.
    // The test applies it to the popup once that is on screen.
    QvButton* (QvPopupViewController::*button)() const;
    const char* event;
    // The attribution tokens of the answer: its first-time one, then its regular one.
    std::vector<QString> tokens;
    // Counts the pages opened by the answer: none for Later, one for Review.
    std::size_t pagesOpened;
};

class SharingReviewPopupTest : public SharingScreenTest, public testing::WithParamInterface<ReviewAnswerCase> {};

TEST_P(SharingReviewPopupTest, TheReviewPopupIsAskedOnceWhicheverWayItCloses)
{
    const ReviewAnswerCase& answer = GetParam();
    // Undoes what SetUp stored, so this screen counts as never having asked. It has to happen
    // before open(), because the question comes as the screen appears.
    harness.generation.userDefaults.userDefaults().setBool(false, SharingViewController::hasSeenReviewPopupKey);
    auto& screen = open(harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}));
    QvPopupViewController* popup = popupOver(screen);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->viewModel().close, "common.later");
    EXPECT_EQ(popup->viewModel().action, "askForReview.button");
    // Drops the tokens tracked while opening the screen and the popup, so the comparison further
    // down holds only those of the answer.
    FakePlatform::shared().attribution->trackedTokens.clear();

    // Past the cross-dissolve, when the popup takes taps.
    runMainQueueFor(50ms);
    QTest::mouseClick((popup->*answer.button)(), Qt::LeftButton);
    // The popup leaves the chain at once; its answer runs once it has faded out.
    ASSERT_TRUE(runMainQueueUntil([&] { return !harness.eventsNamed(answer.event).empty(); }));
    EXPECT_EQ(screen.presentedController(), nullptr);
    // Repeats the appearance that led to the popup the first time. The remembered answer must keep
    // it from coming back.
    screen.viewDidAppear();
    runMainQueueFor(50ms);

    EXPECT_EQ(screen.presentedController(), nullptr) << "asked again";
    EXPECT_EQ(harness.eventsNamed("storeReview_alert").size(), 1u);
    EXPECT_EQ(harness.eventsNamed(answer.event).size(), 1u);
    // The two counts add up to one, so the other answer's event was not sent as well.
    EXPECT_EQ(harness.eventsNamed("storeReviewLater_button").size() +
                  harness.eventsNamed("storeReviewReview_button").size(),
              1u);
    // Compared as a list, so the order counts too: the first-time token comes before the regular
    // one.
    EXPECT_EQ(FakePlatform::shared().attribution->trackedTokens, answer.tokens);
    // The desktop answers on a later turn.
    const auto& opened = FakePlatform::shared().urlOpener->openedInApp;
    // The result is ignored because the two rows want different things. Review returns as soon as
    // a page opens; Later waits out the 500 ms, which shows that no page follows late. The size
    // check below decides.
    runMainQueueUntil([&] { return !opened.empty(); }, std::chrono::milliseconds(500));
    ASSERT_EQ(opened.size(), answer.pagesOpened);
    if (!opened.empty()) {
        EXPECT_TRUE(opened[0].toString().endsWith("?action=write-review"));
    }
}

// The rows differ in button, event, tokens and opened pages; that the popup is asked only once
// holds for both.
INSTANTIATE_TEST_SUITE_P(
    Answers, SharingReviewPopupTest,
    testing::Values(
        ReviewAnswerCase{
            "Later", &QvPopupViewController::closeButton, "storeReviewLater_button", {"rhvjgs", "1yf6r4"}, 0},
        ReviewAnswerCase{
            "Review", &QvPopupViewController::actionButton, "storeReviewReview_button", {"agbezd", "leufte"}, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SharingScreenTest, CloseSendsItsEventAndDismisses)
{
    auto& screen = open(harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}));

    QTest::mouseClick(screen.closeButton(), Qt::LeftButton);

    // The event is sent within the click, whereas leaving the screen takes further turns of the
    // main queue.
    EXPECT_EQ(harness.eventsNamed("sharingClose_button").size(), 1u);
    EXPECT_TRUE(runMainQueueUntil([&] { return harness.root.presentedController() == nullptr; }));
}

TEST_F(SharingScreenTest, TheEmbeddedGenderSwitchGoesWithTheScreen)
{
    harness.setRemote("allow_gender_change_for_premium", "true");
    auto& screen = open(harness.storeBaby(Gender::boy, {{Gender::boy, Qt::green}}));
    // A QPointer, because the switch is to be destroyed with the screen and a plain pointer could
    // not tell.
    const QPointer<GenderSwitchViewController> genderSwitch = screen.genderSwitchVC();
    ASSERT_FALSE(genderSwitch.isNull());
    // The switch's view sits inside the screen's container, so it is embedded and not presented on
    // its own.
    EXPECT_EQ(genderSwitch->view()->parentWidget(), screen.switchContainerView());

    screen.closeTapped();
    // From here on the screen reference may dangle and is no longer used.
    ASSERT_TRUE(runMainQueueUntil([&] { return harness.root.presentedController() == nullptr; }));
    // A separate wait: the root can lose its presented controller before the screen and its
    // embedded switch are actually destroyed.
    EXPECT_TRUE(runMainQueueUntil([&] { return genderSwitch.isNull(); }));
}

} // namespace
} // namespace SharingViewControllerTests
