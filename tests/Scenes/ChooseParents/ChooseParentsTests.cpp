/*
 * Runs the parent-choosing screen as a user would, by tapping items and buttons, choosing sheet
 * actions and answering the picker, and checks what is stored, presented, reported and mailed. The
 * fixture builds the screen on the first call of screen(), so remote values and stored parents
 * that it should find at loading have to be set before that call. Scrolls, dismissals and stores
 * finish on the main queue, so tests pump it before they go on. Both carousels start on their
 * photo at index 0, and the first appearance moves the bottom one to its celebrity at index 1. Two
 * plain tests cover the option rules and the browser's filters without a screen.
 */
#include "Extensions/UIDevice/UIDeviceModelName.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/AppLovinAdManager.h"
#include "Managers/Baby/BabyMediaFiles.h"
#include "Managers/Baby/GenerationHarness.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Managers/ParentsManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/BrowseCelebrities/BrowseCelebritiesViewController.h"
#include "Scenes/ChooseParents/ChooseParentsViewController.h"
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"
#include "Scenes/History/HistoryViewController.h"
#include "Support/ParentsAndCelebrities.h"
#include "UIComponents/Framework/AlertController.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ChooseParentsTests {
namespace {

using Section = SelectedParent::ParentSection;

// Builds a stored parent with the fixed description "d". Section and type are passed as raw
// strings, which lets a test store a section that the enum does not know.
SelectedParent parent(const QString& section, const QString& type, const QByteArray& picture = jpegPicture(),
                      std::optional<QString> license = std::nullopt)
{
    return {.picture = picture,
            .imgDescription = "d",
            .license = std::move(license),
            .parentSectionValue = section,
            .parentTypeValue = type};
}

// Answers every pick with the scripted picture.
class ScriptedPickerSource final : public ImagePickerSource {
public:
    // The camera is reported as missing, so the gallery is the source that these tests choose.
    bool isSourceTypeAvailable(SourceType source) const override { return source == SourceType::photoLibrary; }
    // The completion is queued and so runs after pick has returned, never inside it. The answer is
    // copied into the closure now, so changing it later does not affect a pick already made.
    void pick(SourceType, CameraDevice, QWidget* picker, Completion completion) override
    {
        ++picks;
        // The picker's accessible name carries the section it was opened for, which lets a test
        // check that the tapped button's section got this far.
        pickerNames.push_back(picker->accessibleName());
        Dispatch::onMain([completion, answer = answer] { completion(answer); });
    }
    std::optional<Pick> answer = Pick{Image::decode(jpegPicture())};
    int picks = 0;
    QStringList pickerNames;
};

class ChooseParentsTest : public testing::Test {
protected:
    void SetUp() override { FakePlatform::shared().clear(); }
    void TearDown() override { FakePlatform::shared().clear(); }

    // The screen, loaded in a window of phone size, with its first queued passes done.
    ChooseParentsViewController& screen()
    {
        // Built at first use and kept for the rest of the test, so later calls return the same
        // screen with its state.
        if (!m_screen) {
            m_screen = std::make_unique<ChooseParentsViewController>(ChooseParentsViewController::Dependencies{
                .parentsManager = m_parents,
                .celebritiesManager = m_celebrities,
                .babyGenerationManager = *m_harness.manager,
                .analyticsManager = AnalyticsManager::shared(),
                .adjustManager = AdjustManager::shared(),
                .remoteConfigService = m_harness.remoteConfig,
                .filesManager = m_harness.files,
                .logger = m_harness.logger,
                .mediaPermissionsManager = MediaPermissionsManager::shared(),
                .appLovinAdManager = AppLovinAdManager::shared(),
                .pickerSource = m_picker,
                .httpClient = FakePlatform::shared().httpClient,
                .functionsService =
                    FunctionsService(FakePlatform::shared().callableFunctions, FakePlatform::shared().crashReporter,
                                     FakePlatform::shared().console),
                .faceVerificationManager = FaceVerificationManager(FakePlatform::shared().faceDetector),
                .authentication = m_authentication,
            });
            // The size comes before show, so that the first layout already has phone width; which
            // items are centred or partly visible depends on it. Showing the widget does not
            // replace the appearance steps, which tests run themselves.
            m_screen->view()->resize(390, 800);
            m_screen->view()->show();
            runMainQueueFor(std::chrono::milliseconds(60));
        }
        return *m_screen;
    }
    std::vector<QString> events() const { return FakePlatform::shared().analytics->eventNames(); }
    long count(const QString& event) const { return std::ranges::count(events(), event); }
    void storeCatalogue(std::vector<Celebrity> celebrities)
    {
        CelebritiesDatabase catalogue{.celebrities = std::move(celebrities)};
        ASSERT_TRUE(m_harness.realm.write([&](auto& transaction) { transaction.add(catalogue); }));
    }
    void setRemote(const QString& key, const QByteArray& value)
    {
        m_harness.remoteConfigSource->active.insert(key, value);
    }
    // Gives null when nothing is presented or when it is a controller of another type, so one
    // check covers both. It reads the screen directly and needs screen() to have been called
    // before.
    template <class Presented> Presented* presented() const
    {
        return qobject_cast<Presented*>(m_screen->presentedController());
    }
    // The properties sent with the last event of that name.
    nlohmann::json propertiesOf(const QString& event) const
    {
        // Later matches overwrite earlier ones, so the last event wins. The result stays a JSON
        // null if no such event was sent or if it had no properties.
        nlohmann::json properties;
        for (const auto& sent : FakePlatform::shared().analytics->events()) {
            if (sent.name == event) {
                properties = sent.parameters.value_or(nlohmann::json());
            }
        }
        return properties;
    }
    // A tap on the visible part of the item.
    static void tapItem(CarouselView* carousel, int index)
    {
        // Asks the layout for the items of the whole content and not just the visible part, so
        // that an item at the edge can be found too.
        const auto items =
            carousel->layout().layoutAttributesForElements(QRectF(QPointF(), carousel->layout().contentSize()));
        const auto item = std::ranges::find(items, index, &CarouselItemAttributes::index);
        ASSERT_NE(item, items.end());
        // Moves the frame from content to widget coordinates and cuts it to what can be seen. At
        // offset 0 in a 390 wide carousel, an item from x 300 to 500 is visible from 300 to 390
        // and gets its tap at 345; its full centre, 400, would miss the widget.
        const QRectF visible = item->frame().translated(-carousel->contentOffset()) & QRectF(carousel->rect());
        QTest::mouseClick(carousel, Qt::LeftButton, {}, visible.center().toPoint());
    }
    // Centred on the item and at rest: a scroll to an item centres it exactly, the layout's resting point is
    // that rounded down.
    static bool restsOn(CarouselView* carousel, int index)
    {
        // With an offset of 212.5 and a resting point of 212 the difference is 0.5, which counts
        // as rest. Demanding equality would wait in vain after such a scroll.
        const auto atRest = [carousel] {
            const QPointF offset = carousel->contentOffset();
            return std::abs(offset.x() - carousel->layout().targetContentOffset(offset).x()) < 1;
        };
        // The item becomes the centred one while the scroll is still moving, so the index is
        // awaited first and the standstill after it. If the first wait fails, the second is
        // skipped.
        return runMainQueueUntil([&] { return carousel->centeredItem() == index; }) && runMainQueueUntil(atRest);
    }
    // Which of search, shuffle and add show under the carousel.
    static std::vector<bool> shownButtons(QWidget* stack)
    {
        std::vector<bool> shown;
        // Direct children only, so that buttons nested deeper do not add entries. isHidden tells
        // whether the button itself was hidden, whatever the state of its ancestors.
        for (QPushButton* button : stack->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            shown.push_back(!button->isHidden());
        }
        return shown;
    }
    // Whether only the centred cell of the carousel is highlighted.
    bool onlyCentredHighlighted(CarouselView* carousel) const
    {
        const auto& cells = m_screen->cells(carousel);
        for (int index = 0; index < static_cast<int>(cells.size()); ++index) {
            // A cell is right when its highlight is hidden exactly if it is not the centred one.
            // With item 0 of two centred, cell 0 has to give false and cell 1 true.
            if (cells[index]->isHighlightHidden() != (index != carousel->centeredItem())) {
                return false;
            }
        }
        // Without cells the loop finds nothing wrong, so an empty carousel is turned down here;
        // otherwise a wait could end before the cells exist.
        return !cells.empty();
    }

    // First, because the three references below point into it and the screen is built from them.
    ParentsAndCelebrities m_managers;
    GenerationHarness& m_harness = m_managers.harness;
    ParentsManager& m_parents = m_managers.parents;
    CelebritiesManager& m_celebrities = m_managers.celebrities;
    std::shared_ptr<ScriptedPickerSource> m_picker = std::make_shared<ScriptedPickerSource>();
    // The screen's own: the platform's user is not the one the mail names.
    std::shared_ptr<FakeAuthentication> m_authentication = std::make_shared<FakeAuthentication>();
    // Last, so that it is destroyed before the managers and fakes it uses. TearDown runs earlier
    // still, with the screen alive.
    std::unique_ptr<ChooseParentsViewController> m_screen;
};

TEST(ParentOptionsUITest, EachSectionOffersItsLastPhotoAndLastCelebrity)
{
    // The order matters, since the last entry of a section wins: "b2" beats "b1". The unknown
    // section "sideways" counts as top and comes after "t1", so it is the one found for top.
    const std::vector<SelectedParent> photos{
        parent("bottom", "importedPicture", "b1"), parent("top", "importedPicture", "t1"),
        parent("sideways", "importedPicture", "unknown section"), parent("bottom", "importedPicture", "b2")};
    EXPECT_EQ(ParentOptionsUI::lastInSection(photos, Section::top)->picture, "unknown section");
    EXPECT_EQ(ParentOptionsUI::lastInSection(photos, Section::bottom)->picture, "b2");
    EXPECT_FALSE(ParentOptionsUI::lastInSection({}, Section::top));

    // The photo is given a licence to show that it is dropped: a photo option has none, while the
    // celebrity keeps "CC0".
    const auto options = ParentOptionsUI::sectionOptions(parent("top", "importedPicture", "p", "ignored"),
                                                         parent("top", "celebrity", "c", "CC0"));
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0], (ParentOptionsUI::ParentOption{"p", ParentOptionsUI::ParentType::photo, "d", std::nullopt}));
    EXPECT_EQ(options[1], (ParentOptionsUI::ParentOption{"c", ParentOptionsUI::ParentType::celebrity, "d", "CC0"}));
    // With nothing stored there are still two options that carry just their type, so index 1 stays
    // valid.
    const auto empty = ParentOptionsUI::sectionOptions(std::nullopt, std::nullopt);
    EXPECT_EQ(empty[1], ParentOptionsUI::ParentOption{.type = ParentOptionsUI::ParentType::celebrity});
}

TEST_F(ChooseParentsTest, WithoutCatalogueBothCarouselsShowPlaceholdersAndOnlyTheFillEventIsSent)
{
    auto& chooseParents = screen();

    for (const auto& options : {chooseParents.options().top, chooseParents.options().bottom}) {
        ASSERT_EQ(options.size(), 2u);
        EXPECT_FALSE(options[0].picture);
        EXPECT_FALSE(options[1].picture);
    }
    // The cells have to match the options: two for each carousel, with the empty photo showing its
    // placeholder.
    for (auto* carousel : {chooseParents.topCollectionView(), chooseParents.bottomCollectionView()}) {
        ASSERT_EQ(chooseParents.cells(carousel).size(), 2u);
        EXPECT_TRUE(chooseParents.cells(carousel)[0]->isPlaceholderVisible());
    }
    // The fill is asked for once per section, and ends there because no catalogue is stored.
    EXPECT_EQ(count("chooseParentsFetchCelebrityNeeded"), 2);
    EXPECT_TRUE(FakePlatform::shared().httpClient->requested.empty());
}

// One answer of the face check, with the outcome the screen should show for it.
struct PhotoIntakeCase {
    const char* name;
    std::vector<FaceObservation> faces;
    // A localization key, translated when it is compared. Empty means that the photo is accepted
    // and no popup appears.
    std::optional<QString> popupMessage;
};

class PhotoIntakeTest : public ChooseParentsTest, public testing::WithParamInterface<PhotoIntakeCase> {};

TEST_P(PhotoIntakeTest, TheFaceCheckDecidesBetweenStoringAndThePopup)
{
    const PhotoIntakeCase& row = GetParam();
    // Set before the screen is built, as are the faces, so that the whole intake runs with them.
    setRemote("backend_ml_model_name", "legacy");
    FakePlatform::shared().faceDetector->answer(row.faces);
    auto& chooseParents = screen();

    // The handler learns the section from the button it is given, so passing the bottom one is
    // what makes the photo a bottom parent.
    chooseParents.addPhotoTapped(chooseParents.bottomButtonsStack()->findChild<QPushButton*>("bottomAddButton"));
    auto* sheet = presented<AlertController>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->chooseAction(localized("importMedia.choice.gallery")));
    // Ends on either outcome, popup or stored photo, so a wrong decision fails at once in the
    // checks below instead of running into the timeout.
    ASSERT_TRUE(runMainQueueUntil(
        [&] { return presented<QvPopupViewController>() != nullptr || chooseParents.options().bottom[0].picture; }));

    if (row.popupMessage) {
        EXPECT_EQ(presented<QvPopupViewController>()->viewModel().message, localized(*row.popupMessage));
        EXPECT_TRUE(m_parents.storedPhotoParents().empty());
    } else {
        ASSERT_EQ(m_parents.storedPhotoParents().size(), 1u);
        EXPECT_EQ(m_parents.storedPhotoParents()[0].parentSectionValue, "bottom");
        EXPECT_EQ(m_parents.storedPhotoParents()[0].parentTypeValue, "importedPicture");
    }
    // events() returns a new vector at each call. Keeping one copy makes the found position and
    // end() belong to the same vector; comparing iterators of two copies would be undefined.
    const auto sent = events();
    EXPECT_NE(std::ranges::find(sent, "chooseParentsAdd_button"), sent.end());
    EXPECT_NE(std::ranges::find(sent, "mediaSourceSheetGallery_button"), sent.end());
}

// The two rectangles do not overlap, so they stand for two separate faces; the other row has a
// single one in the middle.
INSTANTIATE_TEST_SUITE_P(Table, PhotoIntakeTest,
                         testing::Values(PhotoIntakeCase{"twoFaces",
                                                         {{QRectF(0.1, 0.1, 0.2, 0.2), 1},
                                                          {QRectF(0.6, 0.6, 0.2, 0.2), 1}},
                                                         "faceVerification.error.multipleFaces"},
                                         PhotoIntakeCase{"oneFace", {{QRectF(0.3, 0.3, 0.4, 0.4), 1}}, std::nullopt}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ChooseParentsTest, CreateRefusesAnEmptyCentredOptionAndHandsOverTheDisplayedPictures)
{
    auto& chooseParents = screen();
    // Both centred options are still empty, so the tap leads to the popup. The button event is
    // sent all the same, as it reports the tap and not its success.
    chooseParents.createBabyTapped();
    ASSERT_TRUE(runMainQueueUntil([&] { return presented<QvPopupViewController>() != nullptr; }));
    EXPECT_EQ(presented<QvPopupViewController>()->viewModel().message, localized("chooseParents.error.parentMissing"));
    EXPECT_EQ(count("chooseParentsCreateBaby_button"), 1);
    chooseParents.dismiss();
    // Lets the popup finish closing, since the generating screen is to be presented from the same
    // controller next.
    runMainQueueFor(std::chrono::milliseconds(400));

    // These go straight to the manager, past the model, so the screen learns of them through the
    // explicit reload. They are photos because the photo is the option centred in both carousels
    // here.
    m_parents.storeParentLocally(parent("top", "importedPicture"));
    m_parents.storeParentLocally(parent("bottom", "importedPicture", jpegPicture(Qt::green)));
    chooseParents.reloadParentOptions();
    runMainQueueFor(std::chrono::milliseconds(30));
    chooseParents.createBabyTapped();

    // The generating screen comes inside a navigation controller, so it has to be taken from the
    // top of that stack.
    auto* navigation = presented<NavigationController>();
    ASSERT_NE(navigation, nullptr);
    auto* generating = qobject_cast<GeneratingBabyViewController*>(navigation->topViewController());
    ASSERT_NE(generating, nullptr);
    // The expected bytes are the displayed image encoded at quality 0.75. Another quality would
    // give other bytes for the same picture, so this value has to follow the one used for the
    // hand-over.
    EXPECT_EQ(generating->parents->parentA,
              chooseParents.centeredCell(chooseParents.topCollectionView())->optionImage().jpegData(0.75));
    EXPECT_EQ(generating->parents->parentADescription, "d");
    EXPECT_FALSE(generating->parents->parentB.isEmpty());
}

TEST_F(ChooseParentsTest, ClosingAFullScreenScreenShowsTheScreenAgainWithTheBadgeReevaluated)
{
    // Without this value the badge could stay hidden for a reason other than the missing baby.
    setRemote("show_badge_on_history", "true");
    ChooseParentsViewController& home = screen();
    // Stands for the first appearance, which sends the first of the two screen events counted at
    // the end.
    home.runAppearanceStep(ViewController::AppearanceStep::willAppear);
    home.runAppearanceStep(ViewController::AppearanceStep::didAppear);
    EXPECT_TRUE(home.historyBadgeView()->isHidden()) << "no baby yet";

    // WHEN a baby is made while a full-screen screen covers this one, and that screen closes
    home.present(std::make_unique<ViewController>());
    // Made behind the screen's back, in the files and the database, so nothing but its next
    // appearance can bring the badge up to date.
    GeneratedBaby baby{.uid = "fresh", .createdAt = DateTime::now()};
    baby.setGender(Gender::girl);
    using BabyMediaFiles::MediaFile;
    // The files are saved before the record is written, so the baby does not exist in the database
    // without its media.
    for (const MediaFile kind : {MediaFile::picture, MediaFile::video, MediaFile::videoWatermarked}) {
        ASSERT_TRUE(m_harness.files.saveMediaToDisk("media", BabyMediaFiles::fileName("fresh", Gender::girl, kind)));
    }
    ASSERT_TRUE(m_harness.realm.write([&](auto& transaction) { transaction.add(baby); }));
    bool closed = false;
    // The completion runs when closing is over, which makes it the moment to look at the event
    // count and the badge.
    home.dismiss([&] { closed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return closed; }));

    // THEN the screen was told it appears again: its event is sent and the badge shows
    EXPECT_EQ(count("chooseParents_screen"), 2);
    EXPECT_FALSE(home.historyBadgeView()->isHidden());
}

TEST_F(ChooseParentsTest, TheFirstPassHighlightsBothPhotosAndTheFirstAppearanceMovesTheBottomToItsCelebrity)
{
    auto& chooseParents = screen();
    CarouselView* top = chooseParents.topCollectionView();
    CarouselView* bottom = chooseParents.bottomCollectionView();
    // The first highlight pass comes after layout, on the main queue. Reading the centred item or
    // the buttons before it could catch a half-built screen.
    ASSERT_TRUE(runMainQueueUntil([&] { return onlyCentredHighlighted(top) && onlyCentredHighlighted(bottom); }));
    EXPECT_EQ(top->centeredItem(), 0);
    // The photo option offers adding alone; the celebrity option below offers search and shuffle
    // instead.
    EXPECT_EQ(shownButtons(chooseParents.topButtonsStack()), (std::vector{false, false, true}));

    chooseParents.viewDidAppear();
    // The flag is set at once, while the scroll itself starts after a delay, hence the wait for
    // the carousel to come to rest.
    EXPECT_TRUE(chooseParents.isSetupScrollToItem());
    ASSERT_TRUE(restsOn(bottom, 1));
    ASSERT_TRUE(runMainQueueUntil([&] { return onlyCentredHighlighted(bottom); }));
    EXPECT_EQ(shownButtons(chooseParents.bottomButtonsStack()), (std::vector{true, true, false}));
    EXPECT_EQ(top->centeredItem(), 0);
    // One tick for the move of the bottom carousel. The highlights of the first pass must not
    // cause one, or the list would be longer.
    EXPECT_EQ(FakePlatform::shared().haptics->played, QStringList{"selection"});

    // Later appearances leave the carousels where the user put them.
    bottom->scrollToItem(0, false);
    // The wait after this second appearance is longer than the scroll delay by 400 ms, enough for
    // a wrongly repeated scroll to start and move the carousel away from item 0.
    chooseParents.viewDidAppear();
    runMainQueueFor(std::chrono::milliseconds(ChooseParentsViewController::firstScrollDelayMs + 400));
    EXPECT_EQ(bottom->centeredItem(), 0);
}

TEST_F(ChooseParentsTest, ASideItemTapOnlyCentresItAndACentredItemTapActsOnItsOption)
{
    auto& chooseParents = screen();
    CarouselView* top = chooseParents.topCollectionView();
    ASSERT_TRUE(runMainQueueUntil([&] { return onlyCentredHighlighted(top); }));

    // Item 1 only shows at the side here, so the tap brings it to the centre. No item event is
    // sent and nothing opens.
    tapItem(top, 1);
    ASSERT_TRUE(restsOn(top, 1));
    EXPECT_EQ(count("chooseParentsItem_button"), 0);
    EXPECT_EQ(chooseParents.presentedController(), nullptr);
    // Rest alone is not enough: the buttons are checked once the highlight has moved to the new
    // item as well.
    ASSERT_TRUE(runMainQueueUntil([&] { return onlyCentredHighlighted(top); }));
    EXPECT_EQ(shownButtons(chooseParents.topButtonsStack()), (std::vector{true, true, false}));

    // The empty celebrity option opens the browser.
    tapItem(top, 1);
    // The event carries the option's type, its index and its section. It is sent during the tap,
    // so no wait is needed.
    EXPECT_EQ(propertiesOf("chooseParentsItem_button"),
              (nlohmann::json{{"type", "celebrity"}, {"index", 1}, {"section", "top"}}));
    ASSERT_NE(presented<BrowseCelebritiesViewController>(), nullptr);
    chooseParents.dismiss();
    // Closing the browser shows the screen again, and its first appearance moves the bottom carousel to its
    // celebrity: bring the photo option back to the centre.
    runMainQueueFor(std::chrono::milliseconds(ChooseParentsViewController::firstScrollDelayMs + 400));
    CarouselView* bottom = chooseParents.bottomCollectionView();
    ASSERT_TRUE(restsOn(bottom, 1));
    // Another tap at the side. It moves the bottom carousel back to its photo and leaves the event
    // count as it is.
    tapItem(bottom, 0);
    ASSERT_TRUE(restsOn(bottom, 0));
    ASSERT_TRUE(runMainQueueUntil([&] { return onlyCentredHighlighted(bottom); }));

    // The empty photo option opens the picture-source sheet for its section.
    tapItem(bottom, 0);
    // Comparing the last event shows that type, index and section come from the tapped carousel
    // and not from the earlier tap in the top one.
    EXPECT_EQ(propertiesOf("chooseParentsItem_button"),
              (nlohmann::json{{"type", "photo"}, {"index", 0}, {"section", "bottom"}}));
    auto* sheet = presented<AlertController>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->chooseAction(localized("importMedia.choice.gallery")));
    // The pick follows the sheet's action later, on the main queue. The counter is raised before
    // the name is recorded, but within the same call, so both can be read after this wait.
    ASSERT_TRUE(runMainQueueUntil([&] { return m_picker->picks == 1; }));
    EXPECT_EQ(m_picker->pickerNames, QStringList{"bottomSection"});
    // Four taps in all, two at the side and two in the centre; just the centred ones count.
    EXPECT_EQ(count("chooseParentsItem_button"), 2);
}

TEST_F(ChooseParentsTest, TheInfoButtonShowsTheCentredCelebritysLicenceInAnAlert)
{
    // Both celebrities are stored before the screen is built. One has a licence and the other an
    // empty one, so the two buttons have to behave differently on the same kind of option.
    m_parents.storeParentLocally(parent("top", "celebrity", jpegPicture(), "Photo: Ada, CC BY 4.0"));
    m_parents.storeParentLocally(parent("bottom", "celebrity", jpegPicture(), ""));
    auto& chooseParents = screen();
    auto* topInfo = chooseParents.topCollectionView()->findChild<QPushButton*>("topInfoButton");
    auto* bottomInfo = chooseParents.bottomCollectionView()->findChild<QPushButton*>("bottomInfoButton");
    ASSERT_TRUE(topInfo && bottomInfo);
    EXPECT_TRUE(topInfo->isHidden()) << "a photo option has no licence";
    // The carousels' item layouts are put in place after the first layout passes and set the offsets back,
    // which would cut short a scroll begun before; the first highlight pass of each waits for its layout.
    ASSERT_TRUE(runMainQueueUntil([&] {
        return onlyCentredHighlighted(chooseParents.topCollectionView()) &&
               onlyCentredHighlighted(chooseParents.bottomCollectionView());
    }));

    // One after the other, each to its rest, so that both centre their celebrity when the buttons
    // are examined.
    for (CarouselView* carousel : {chooseParents.topCollectionView(), chooseParents.bottomCollectionView()}) {
        carousel->scrollToItem(1, true);
        ASSERT_TRUE(restsOn(carousel, 1));
    }
    // The top button serves as the signal that the update has run; after it, the bottom one being
    // hidden means something.
    ASSERT_TRUE(runMainQueueUntil([&] { return !topInfo->isHidden(); }));
    EXPECT_TRUE(bottomInfo->isHidden()) << "an empty licence shows no button";

    QTest::mouseClick(topInfo, Qt::LeftButton);
    auto* alert = presented<AlertController>();
    ASSERT_NE(alert, nullptr);
    // The licence is the alert's title and there is no message, so the text appears once, above a
    // single closing action.
    EXPECT_EQ(alert->alertTitle(), "Photo: Ada, CC BY 4.0");
    EXPECT_FALSE(alert->message());
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, localized("common.ok"));
    EXPECT_EQ(alert->actions()[0].style, AlertController::ActionStyle::cancel);
}

TEST_F(ChooseParentsTest, TheMenuOffersItsFourActionsAndTheMailNamesTheSignedInUserOrADash)
{
    // Signed in on the platform's fake but not on the one the screen was given. The first mail has
    // to show a dash; "platform-user" in it would mean that the wrong one was asked.
    FakePlatform::shared().authentication->setUser(AuthUser{.uid = "platform-user"});
    setRemote("support_email", "help@corvel.test");
    auto& chooseParents = screen();
    // Drops the events sent while loading, so that the complete list at the end starts with the
    // first menu.
    FakePlatform::shared().analytics->clear();

    QTest::mouseClick(chooseParents.logoTitleImageView(), Qt::LeftButton);
    auto* menu = presented<AlertController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->alertTitle());
    std::vector<QString> titles;
    for (const auto& action : menu->actions()) {
        titles.push_back(action.title);
    }
    // Compares titles in order, which fixes the place of each action in the menu as well as its
    // presence.
    EXPECT_EQ(titles, (std::vector<QString>{
                          localized("chooseParents.share.action.title"), localized("chooseParents.rate.action.title"),
                          localized("chooseParents.contact.action.title"), localized("common.cancel")}));
    ASSERT_TRUE(menu->chooseAction(localized("chooseParents.contact.action.title")));

    ASSERT_TRUE(runMainQueueUntil([] { return !FakePlatform::shared().mailComposer->composed.empty(); }));
    const MailDraft& mail = FakePlatform::shared().mailComposer->composed[0];
    EXPECT_EQ(mail.recipients, QStringList{"help@corvel.test"});
    EXPECT_EQ(mail.subject, localized("mail.subject").arg("Corvel"));
    // The body takes app name, version, device model and user in this order. All four are passed
    // in one arg call, so a value that happened to contain a placeholder would not be filled in
    // again.
    EXPECT_EQ(mail.body,
              localized("mail.body")
                  .arg("Corvel", Bundle::infoString("CFBundleShortVersionString"), UIDevice::modelName(), "-"));
    EXPECT_TRUE(mail.isHTML);
    // The menu has to be closed completely before it can be shown a second time.
    runMainQueueFor(std::chrono::milliseconds(400));

    // The user signs in with the screen already built, so the second mail shows that the user is
    // looked up when the mail is written and not kept from loading.
    m_authentication->setUser(AuthUser{.uid = "user-42"});
    chooseParents.showMenu();
    ASSERT_TRUE(presented<AlertController>()->chooseAction(localized("chooseParents.contact.action.title")));
    ASSERT_TRUE(runMainQueueUntil([] { return FakePlatform::shared().mailComposer->composed.size() == 2; }));
    EXPECT_EQ(FakePlatform::shared().mailComposer->composed[1].body,
              localized("mail.body")
                  .arg("Corvel", Bundle::infoString("CFBundleShortVersionString"), UIDevice::modelName(), "user-42"));
    runMainQueueFor(std::chrono::milliseconds(400));

    chooseParents.showMenu();
    ASSERT_TRUE(presented<AlertController>()->chooseAction(localized("common.cancel")));
    ASSERT_TRUE(runMainQueueUntil([&] { return count("menuCancel_button") == 1; }));
    // Three rounds of tap, menu shown and action chosen. The order shows that opening is reported
    // before the choice, also when the menu is opened without the logo tap.
    EXPECT_EQ(events(), (std::vector<QString>{"chooseParentsMenu_button", "menu_bottomSheet", "menuContact_button",
                                              "chooseParentsMenu_button", "menu_bottomSheet", "menuContact_button",
                                              "chooseParentsMenu_button", "menu_bottomSheet", "menuCancel_button"}));
    // That fake is shared between tests, so the user set at the start is taken out again.
    FakePlatform::shared().authentication->setUser(std::nullopt);
}

TEST_F(ChooseParentsTest, HistorySearchAndTheChosenCelebrityReportAndStoreForTheirSection)
{
    auto& chooseParents = screen();
    chooseParents.historyTapped();
    // The event reports whether the badge was showing at the tap; no baby exists, so it is false.
    EXPECT_EQ(propertiesOf("chooseParentsHistory_button"), (nlohmann::json{{"has_badge", false}}));
    ASSERT_NE(presented<HistoryViewController>(), nullptr);
    chooseParents.dismiss();
    runMainQueueFor(std::chrono::milliseconds(400));

    // The button is found by its name in the bottom stack, and its section then travels with the
    // browser to the store.
    QTest::mouseClick(chooseParents.bottomButtonsStack()->findChild<QPushButton*>("bottomSearchButton"),
                      Qt::LeftButton);
    EXPECT_EQ(propertiesOf("chooseParentsSearch_button"), (nlohmann::json{{"section", "bottom"}}));
    auto* browser = presented<BrowseCelebritiesViewController>();
    ASSERT_NE(browser, nullptr);
    // One face: the chosen celebrity is stored as its crop, with what the browser handed over.
    FakePlatform::shared().faceDetector->answer(std::vector<FaceObservation>{{QRectF(0.3, 0.3, 0.4, 0.4), 1}});
    // Calls what the browser would call on a choice, so the test needs no catalogue and no taps
    // inside it.
    browser->celebrityChosenCompletion(jpegPicture(Qt::blue), "Ada", QString("curls"), QString("CC0"));
    ASSERT_TRUE(runMainQueueUntil([&] { return chooseParents.options().bottom[1].picture.has_value(); }));
    // False asks for the section's celebrity, not its photo.
    const auto stored = chooseParents.lastStoredParent(false, Section::bottom);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->imgDescription, "curls");
    EXPECT_EQ(stored->license, "CC0");
    // Different bytes from those handed over show that the face was cut out; kept whole, the
    // picture would be equal.
    EXPECT_NE(stored->picture, jpegPicture(Qt::blue));
}

TEST_F(ChooseParentsTest, ShuffleStoresTheDrawnCelebrityForTheSectionOfItsButton)
{
    storeCatalogue(
        {{.name = "Ada", .imgDescription = "curls", .imageUrl = "https://p.test/ada.jpg", .license = "CC0"}});
    // The fills download blue, while the shuffle gets green from the picture cache below. The
    // colour tells which of the two stored a celebrity.
    FakePlatform::shared().httpClient->answer = jpegPicture(Qt::blue);
    auto& chooseParents = screen();
    // Both fills have to be done before the count is taken, or their own stores would look like
    // the shuffle's.
    ASSERT_TRUE(runMainQueueUntil([&] {
        return chooseParents.options().top[1].picture.has_value() && chooseParents.options().bottom[1].picture;
    }));
    const std::size_t before = m_parents.storedCelebrityParents().size();
    QImage drawn(40, 40, QImage::Format_RGB32);
    drawn.fill(Qt::green);
    FakePlatform::shared().pictureCache->answer = Image(drawn);

    QTest::mouseClick(chooseParents.topButtonsStack()->findChild<QPushButton*>("topShuffleButton"), Qt::LeftButton);
    EXPECT_EQ(propertiesOf("chooseParentsShuffle_button"), (nlohmann::json{{"section", "top"}}));
    // A fill started again by an earlier rebuild may still store a bottom celebrity meanwhile.
    ASSERT_TRUE(runMainQueueUntil([&] {
        // The count alone would not do, as a late bottom fill raises it too: from 2 to 3, say,
        // with the top still blue. The green pixel ties the new entry to the shuffle; blue has
        // next to no green in it.
        const auto top = chooseParents.lastStoredParent(false, Section::top);
        return m_parents.storedCelebrityParents().size() > before && top &&
               Image::decode(top->picture).bitmap().pixelColor(20, 20).green() > 240;
    }));
    const SelectedParent shuffled = *chooseParents.lastStoredParent(false, Section::top);
    EXPECT_EQ(shuffled.parentSectionValue, "top");
    EXPECT_EQ(shuffled.imgDescription, "curls");
    EXPECT_EQ(shuffled.license, "CC0");
    // No face found: the JPEG from the picture cache is stored whole.
    EXPECT_GT(Image::decode(shuffled.picture).bitmap().pixelColor(20, 20).green(), 240);
    // The store changes first and the options follow with a rebuild, so the screen gets its own
    // wait.
    ASSERT_TRUE(runMainQueueUntil([&] { return chooseParents.options().top[1].picture == shuffled.picture; }));
}

TEST_F(ChooseParentsTest, ThePictureButtonsPhotoBecomesTheTopParent)
{
    setRemote("backend_ml_model_name", "legacy");
    FakePlatform::shared().faceDetector->answer(std::vector<FaceObservation>{{QRectF(0.3, 0.3, 0.4, 0.4), 1}});
    auto& chooseParents = screen();

    // This button sits in neither stack and names no section. The picker's name and the stored
    // value both show that its photo goes to the top.
    chooseParents.pictureTapped();
    ASSERT_TRUE(presented<AlertController>()->chooseAction(localized("importMedia.choice.gallery")));
    ASSERT_TRUE(runMainQueueUntil([&] { return chooseParents.options().top[0].picture.has_value(); }));

    EXPECT_EQ(m_picker->pickerNames, QStringList{"topSection"});
    ASSERT_EQ(m_parents.storedPhotoParents().size(), 1U);
    EXPECT_EQ(m_parents.storedPhotoParents()[0].parentSectionValue, "top");
}

TEST(BrowseCelebritiesTest, PopularKeepsTheLastFifteenNamedInCatalogueOrderAndSearchIgnoresCase)
{
    // The names are put in reverse, from "Star 19" down to "Star 0", so that a result in the order
    // of the name list would differ from one in catalogue order.
    std::vector<Celebrity> catalogue;
    QStringList names;
    for (int index = 0; index < 20; ++index) {
        catalogue.push_back({.name = QStringLiteral("Star %1").arg(index)});
        names.prepend(QStringLiteral("Star %1").arg(index));
    }
    catalogue.push_back({.name = "Ada Lovelace"});
    // In lower case on purpose: popular compares names exactly, so the catalogue's "Ada Lovelace"
    // is not matched by it.
    names.append("ada lovelace");

    const auto popular = BrowseCelebritiesViewController::popular(catalogue, names);
    // All twenty stars are named, and the last fifteen in catalogue order are "Star 5" to "Star
    // 19". Had Ada been matched, she would be the last one and "Star 6" the first.
    ASSERT_EQ(popular.size(), 15u);
    EXPECT_EQ(popular.front().name, "Star 5");
    EXPECT_EQ(popular.back().name, "Star 19");

    // "LOVE" finds "Ada Lovelace" in spite of the case. Each of the 21 names contains a space, so
    // the blank search returns them all, and a text found in no name gives an empty list.
    EXPECT_EQ(BrowseCelebritiesViewController::matching(catalogue, "LOVE").size(), 1u);
    EXPECT_EQ(BrowseCelebritiesViewController::matching(catalogue, " ").size(), 21u);
    EXPECT_TRUE(BrowseCelebritiesViewController::matching(catalogue, "zz").empty());
}

} // namespace
} // namespace ChooseParentsTests
