/*
 * Takes the results tab from its plain model up to the widgets a user taps. The fixture tests
 * write documents into a fake database and then run the main queue until the change shows in the
 * view, so a check that follows a publish needs a wait before it. A view must also be shown at a
 * real size, because sections, cards and pictures are made or loaded once they are in view. The
 * model and share-image tests need none of this and call the code directly. The picture cache and
 * photo library come from one shared FakePlatform, so a test sets the cache answer it relies on
 * before it makes a view.
 */
#include "Scenes/Results/GenerationCard.h"
#include "Scenes/Results/ResultView.h"
#include "Scenes/Results/ResultsModel.h"
#include "Scenes/Results/ResultsView.h"
#include "Scenes/Results/ResultsViewController.h"
#include "Scenes/Sharing/ShareButtons/ShareCircleButtonsView.h"
#include "Support/SceneFixture.h"
#include "UIComponents/Framework/HostingController.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Text/GlowEffect.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace ResultsTests {
namespace {

// Leaves createdAt empty, so the model tests get their order from the position in the vector and
// not from a date. The designated initialisers have to follow the order in which Generation
// declares its fields, so a reordered struct needs the same change here.
Generation generationOf(const QString& id, const QString& themeId, GenerationStatus status,
                        std::optional<QString> url = std::nullopt)
{
    return {.createdAt = std::nullopt,
            .id = id,
            .themeId = themeId,
            .type = "theme",
            .url = std::move(url),
            .userId = "u1",
            .status = status};
}

// Comparing ids in one vector checks membership and order together, and a failing check prints the
// ids instead of whole generations.
std::vector<QString> idsOf(const std::vector<Generation>& generations)
{
    std::vector<QString> ids;
    for (const Generation& generation : generations) {
        ids.push_back(generation.id);
    }
    return ids;
}

// Emptiness follows what could be shown, not the length of the list: one failed generation still
// counts as empty, and adding a pending one next to it ends that.
TEST(ResultsModelTest, FailedGenerationsAloneGiveTheEmptyState)
{
    ResultsModel model;
    EXPECT_TRUE(model.isEmpty());
    model.receiveGenerations(std::vector{generationOf("a", "t", GenerationStatus::failed)});
    EXPECT_TRUE(model.isEmpty());
    model.receiveGenerations(std::vector{generationOf("a", "t", GenerationStatus::failed),
                                         generationOf("b", "t", GenerationStatus::pending)});
    EXPECT_FALSE(model.isEmpty());
}

// Titles and order values run against the ids: by title "A zoo" precedes "Zzz last by title", and
// by order 0 precedes 9, so either of those sorts would put zoo first. Sorting by theme id puts
// alpha first.
TEST(ResultsModelTest, SectionsAreSortedByThemeIdKeepPublishedOrderAndTakeTitlesFromThemes)
{
    ResultsModel model;
    model.receiveGenerations(std::vector{
        generationOf("1", "zoo", GenerationStatus::completed), generationOf("2", "alpha", GenerationStatus::pending),
        generationOf("3", "zoo", GenerationStatus::failed), generationOf("4", "zoo", GenerationStatus::completed)});
    GenerationTheme zoo{.id = "zoo", .title = "A zoo", .order = 0};
    GenerationTheme alpha{.id = "alpha", .title = "Zzz last by title", .order = 9};
    // Only the zoo theme is passed in. Alpha still gets its section, and generation 3 drops out of
    // zoo because it failed, which leaves 1 and 4.
    const auto sections = model.sections(std::vector{zoo});
    // Stops the test on a wrong count, since the indexing below would run past a shorter vector.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].themeId, "alpha");
    EXPECT_EQ(sections[0].title, "") << "an unknown theme gives an empty title";
    EXPECT_EQ(idsOf(sections[0].generations), std::vector<QString>{"2"});
    EXPECT_EQ(sections[1].title, "A zoo");
    EXPECT_EQ(idsOf(sections[1].generations), (std::vector<QString>{"1", "4"}));
    // Knowing alpha's title fills it in but does not move the section, which is still first.
    EXPECT_EQ(model.sections(std::vector{zoo, alpha})[0].title, "Zzz last by title");
}

// The steps build on each other, so their order matters. Going from no generation to one renews
// the identity, an equal list reports no change, and a list of the same length with a new status
// reports a change under the old identity.
TEST(ResultsModelTest, OnlyMoreGenerationsOrNewThemesGiveTheListANewIdentity)
{
    ResultsModel model;
    EXPECT_FALSE(model.receiveThemes()) << "no list yet";
    const auto first = model.scrollViewID();
    const std::vector<Generation> one{generationOf("a", "t", GenerationStatus::pending)};
    EXPECT_TRUE(model.receiveGenerations(one));
    const auto grown = model.scrollViewID();
    EXPECT_NE(grown, first);
    EXPECT_FALSE(model.receiveGenerations(one)) << "an equal list changes nothing";
    // The return value says that something changed, not that the list must be rebuilt, so it is
    // true here while the identity stays.
    EXPECT_TRUE(
        model.receiveGenerations(std::vector{generationOf("a", "t", GenerationStatus::completed, "https://x/a")}));
    EXPECT_EQ(model.scrollViewID(), grown) << "a status change updates in place";
    // The same call returned false at the start of the test. Now there is a list to show, so it
    // succeeds and renews the identity.
    EXPECT_TRUE(model.receiveThemes());
    EXPECT_NE(model.scrollViewID(), grown);
}

// The fake documents, the root controller, the app manager and the event helpers used below are
// inherited from SceneFixture.
class ResultsTest : public SceneFixture {
protected:
    // Publishing an id a second time replaces its document, which is how the tests change the
    // status or url of a generation already on screen. Where card order is compared, `created`
    // falls from call to call, so the expected order within a section is newest first.
    void publish(const std::string& id, const std::string& themeId, const std::string& status, std::int64_t created,
                 std::optional<std::string> url = std::nullopt)
    {
        documents->setDocument(QString::fromStdString("generations/" + id),
                               generationDocument(id, themeId, status, created, url));
    }

    // The tab on its own at the window's size: sections and cards are made once they are in view.
    ResultsView* showTab(ResultsViewController& tab)
    {
        // The tab joins the root before its view is sized and shown. The returned pointer belongs
        // to the tab and is good only while the tab lives.
        root.addChild(&tab);
        tab.view()->resize(390, 844);
        tab.view()->show();
        return tab.resultsView();
    }
};

// One session in which each step rests on the state left by the one before: empty, one failed
// generation, four cards in two groups, an update in place, then a result opened and closed.
TEST_F(ResultsTest, TabShowsTheEmptyStateThenGroupsAndATapOpensThatGeneration)
{
    ResultsViewController tab(*appManager, socialManager, analyticsManager);
    ResultsView* results = showTab(tab);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->showsEmptyState());

    publish("f", "t1", "failed", 5);
    // Waits on the app manager's list and not on the view, because a failed generation leaves the
    // view looking the same and gives nothing to wait for there.
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generations()->size() == 1; }));
    EXPECT_TRUE(results->showsEmptyState());

    documents->setDocument("themes/t1", themeDocument("t1", "Space"));
    publish("a", "t2", "pending", 4);
    publish("b", "t1", "completed", 3, "https://x/b.jpg");
    publish("c", "t1", "pending", 2);
    publish("d", "t1", "completed", 1, "https://x/d.jpg");
    // Five documents are stored by now, but the failed f gets no card, so four is the full count.
    ASSERT_TRUE(runMainQueueUntil([&] { return results->cards().size() == 4; }));
    EXPECT_FALSE(results->showsEmptyState());
    std::vector<QString> cardIds;
    for (const GenerationCard* card : results->cards()) {
        cardIds.push_back(card->generation().id);
    }
    // Theme t1 comes before t2 although a, the card of t2, has a higher created value than b (4
    // against 3). Within t1 the values fall from 3 to 1.
    EXPECT_EQ(cardIds, (std::vector<QString>{"b", "c", "d", "a"}));
    // The first header is t1. The pending c counts as a photo although it has no url yet, and the
    // failed f does not count.
    EXPECT_EQ(results->sectionHeaders().front().second, "3 photos");

    // Kept from before the change, so the comparison below can tell an updated widget from a new
    // one in the same place. The wait reads cards() afresh instead of relying on this pointer.
    GenerationCard* pending = results->cards()[1];
    publish("c", "t1", "completed", 2, "https://x/c.jpg");
    ASSERT_TRUE(runMainQueueUntil([&] { return results->cards()[1]->generation().url.has_value(); }));
    EXPECT_EQ(results->cards()[1], pending) << "a changed generation is updated in place";
    EXPECT_EQ(pending->picture()->remoteUrl(), QUrl("https://x/c.jpg"));

    // Index 2 is d in the order b, c, d, a. The click is reported first and the opened screen
    // second.
    QTest::mouseClick(results->cards()[2], Qt::LeftButton);
    EXPECT_EQ(eventNames(), (std::vector<QString>{"result_open_click", "generation_theme_screen"}));
    EXPECT_EQ(analytics->events()[0].parameters, (nlohmann::json{{"theme", "t1"}}));
    // The result view sits inside a hosting controller, so it takes two casts to reach it. A cast
    // to the wrong type gives null, and the assertion stops the test before it is used.
    auto* host = dynamic_cast<HostingController*>(tab.presentedController());
    ASSERT_NE(host, nullptr);
    auto* result = dynamic_cast<ResultView*>(host->rootView());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->generation()->id, "d");
    EXPECT_EQ(results->generationSelected()->id, "d");

    QTest::mouseClick(result->closeButton(), Qt::LeftButton);
    // Once the selection is cleared the screen has been let go, so `result` must not be used from
    // here on.
    ASSERT_TRUE(runMainQueueUntil([&] { return !results->generationSelected().has_value(); }));
    EXPECT_EQ(tab.presentedController(), nullptr);
}

// Shrinks the list and then grows it. Generation a stays in the database as failed and only loses
// its card, so the identity holds; d is then a fourth generation and the cards are made again.
TEST_F(ResultsTest, CountsAreSingularOrPluralAndOnlyAGrowingListIsBuiltAnew)
{
    ResultsViewController tab(*appManager, socialManager, analyticsManager);
    ResultsView* results = showTab(tab);
    publish("a", "t1", "completed", 3, "https://x/a.jpg");
    publish("b", "t1", "pending", 2);
    publish("c", "t2", "pending", 1);
    // The theme list arrives on its own stream; once it has, only a growing list is built anew.
    ASSERT_TRUE(
        runMainQueueUntil([&] { return results->cards().size() == 3 && appManager->generationThemes().has_value(); }));
    EXPECT_EQ(results->sectionHeaders()[0].second, "2 photos");
    EXPECT_EQ(results->sectionHeaders()[1].second, "1 photo");
    // Holds the cards of a, b and c in that order. When a leaves, the widgets of b and c are
    // expected to move up as they are.
    const std::vector<GenerationCard*> built = results->cards();
    const QUuid identity = results->model().scrollViewID();

    // GIVEN a list that shrinks: a generation fails and leaves its section.
    publish("a", "t1", "failed", 3, "https://x/a.jpg");
    ASSERT_TRUE(runMainQueueUntil([&] { return results->cards().size() == 2; }));
    EXPECT_EQ(results->model().scrollViewID(), identity);
    EXPECT_EQ(results->cards(), (std::vector<GenerationCard*>{built[1], built[2]})) << "the other cards stay";
    EXPECT_EQ(results->sectionHeaders()[0].second, "1 photo");

    publish("d", "t2", "pending", 0);
    ASSERT_TRUE(runMainQueueUntil([&] { return results->cards().size() == 3; }));
    EXPECT_NE(results->model().scrollViewID(), identity);
    // The first card shows b before and after, so a different address means a new widget for the
    // same generation. The old pointer is compared and not followed, since its card may be gone.
    EXPECT_NE(results->cards()[0], built[1]) << "a longer list is built anew";
}

// Nothing waits between the two clicks, so the second one comes while the first screen is already
// presented. It must bring neither another controller nor a second pair of events.
TEST_F(ResultsTest, TwoQuickTapsOpenOneResultScreen)
{
    ResultsViewController tab(*appManager, socialManager, analyticsManager);
    ResultsView* results = showTab(tab);
    publish("a", "t1", "completed", 1, "https://x/a.jpg");
    ASSERT_TRUE(runMainQueueUntil([&] { return results->cards().size() == 1; }));
    GenerationCard* card = results->cards()[0];

    QTest::mouseClick(card, Qt::LeftButton);
    ViewController* first = tab.presentedController();
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(tab.presentedController(), first);
    EXPECT_EQ(eventNames(), (std::vector<QString>{"result_open_click", "generation_theme_screen"}));
}

TEST_F(ResultsTest, EachHeaderSitsRightAboveItsCardsAndSectionsAreMadeAsTheyScrollIn)
{
    ResultsViewController tab(*appManager, socialManager, analyticsManager);
    ResultsView* results = showTab(tab);
    // Each section takes more than 140 + 20 = 160 points, so nine need over 1440 and cannot fit
    // the 844 points of the window.
    constexpr int themeCount = 9;
    for (int number = 0; number < themeCount; ++number) {
        // Single digits sort as text in the same order as numbers. With more than ten themes,
        // theme10 would come before theme2.
        const std::string id = std::to_string(number);
        publish("g" + id, "theme" + id, "completed", number, "https://x/" + id + ".jpg");
    }
    ASSERT_TRUE(runMainQueueUntil([&] { return results->sections().size() >= 2; }));
    // Two sections are enough to measure, but the check that some are not made yet would mean
    // little if it ran too early. The extra time lets further sections appear if they were going
    // to.
    runMainQueueFor(std::chrono::milliseconds(30));
    // A copy, so it keeps the first screenful while the view goes on making sections.
    const std::vector<ResultsView::Section*> shown = results->sections();
    EXPECT_LT(shown.size(), std::size_t{themeCount}) << "sections below the window are not made yet";

    // GIVEN far more room than one section needs, the header still sits right on its row.
    const ResultsView::Section* first = shown[0];
    // The list is the scrolled content, so positions mapped to it do not depend on how far the
    // area is scrolled.
    const QWidget* list = first->parentWidget();
    EXPECT_EQ(first->mapTo(list, QPoint()).y(), 100);
    EXPECT_EQ(first->title()->mapTo(first, QPoint()).y(), 0);
    // The header is traced downwards: the title starts at 0, the count one spacing below the
    // title's height, and the row one spacing below the count's end.
    EXPECT_EQ(first->count()->mapTo(first, QPoint()).y(),
              first->title()->height() + ResultsView::Section::headerSpacing);
    EXPECT_EQ(first->row()->mapTo(first, QPoint()).y(), first->count()->mapTo(first, QPoint()).y() +
                                                            first->count()->height() +
                                                            ResultsView::Section::headerSpacing);
    EXPECT_EQ(first->row()->height(), 140);
    EXPECT_EQ(first->height(), first->row()->mapTo(first, QPoint()).y() + 140) << "nothing under the row";
    // With the first section at 100 and a height of h, the second has to start at 120 + h.
    EXPECT_EQ(shown[1]->mapTo(list, QPoint()).y(), first->mapTo(list, QPoint()).y() + first->height() + 20);
    EXPECT_GE(first->title()->height(), first->title()->fontMetrics().height()) << "the title is not cut";

    // QScrollArea puts its content inside a viewport widget, so the area itself is two parents up.
    auto* scroll = qobject_cast<QScrollArea*>(list->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // The maximum is read again on each pass, since it can grow as sections are made. A step of
    // 100 is shorter than a section, so none is jumped over, and the scroll bar stops at its
    // maximum, which ends the loop.
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 100);
    }
    ASSERT_EQ(results->sections().size(), std::size_t{themeCount});
    EXPECT_EQ(results->sections()[0], first) << "made sections stay where they are";
}

TEST(GenerationCardTest, LoadsAtHighPriorityAndScalesTo140PointsWithoutEnlarging)
{
    // Pairs a loaded size with the size shown. The width is brought down to 140 and the height
    // follows: 1400 x 700 shrinks to a tenth, 140 x 70, and 700 x 1400 to a fifth, 140 x 280,
    // taller than the card. A width of 100 is already below 140 and stays.
    const std::vector<std::pair<QSize, QSize>> cases{
        {{1400, 700}, {140, 70}},
        {{700, 1400}, {140, 280}},
        {{100, 50}, {100, 50}},
    };
    auto& cache = *FakePlatform::shared().pictureCache;
    const auto answer = cache.answer; // set-up state the other tests keep
    for (const auto& [loaded, shown] : cases) {
        // Emptied for each case, so the single entry expected below belongs to this card and also
        // shows that the picture was requested once.
        cache.priorities.clear();
        QImage picture(loaded, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        cache.answer = Image(picture);
        GenerationCard card(generationOf("g", "t", GenerationStatus::completed, "https://x/g.jpg"));
        card.show();
        ASSERT_TRUE(runMainQueueUntil([&] { return card.picture()->state() == RemoteImageView::State::loaded; }));
        // The bitmap is measured in pixels: on a screen with ratio 2 the first case gives 280 x
        // 140.
        EXPECT_EQ(card.picture()->picture().size(), shown * card.devicePixelRatioF()) << loaded.width();
        EXPECT_EQ(card.size(), QSize(140, 140));
        EXPECT_EQ(cache.priorities, std::vector{PictureCache::Priority::high});
    }
    cache.answer = answer;
}

class ResultViewTest : public ResultsTest {
protected:
    // The view comes back hidden and has not appeared; each test shows it and drives its
    // appearance as needed. The callback passed last is an empty function, so these tests leave
    // the close button alone.
    std::unique_ptr<ResultView> makeView(const Generation& generation)
    {
        // At the window's size: the picture loads once it is painted.
        auto view = std::make_unique<ResultView>(*appManager, socialManager, analyticsManager, generation,
                                                 std::function<void()>{});
        view->resize(390, 844);
        return view;
    }
};

// Publishes three documents for one id. The failed one is ignored with its url, the completed one
// replaces the generation, and the one written after the view went away does not arrive.
TEST_F(ResultViewTest, FollowsTheDocumentAndReplacesTheGenerationOnlyWhenCompleted)
{
    FakePlatform::shared().pictureCache->answer = Image(QImage(40, 20, QImage::Format_RGB32));
    publish("g", "t1", "pending", 1);
    const auto view = makeView(generationOf("g", "t1", GenerationStatus::pending));
    view->show();
    view->onAppear();
    EXPECT_EQ(eventNames(), std::vector<QString>{"generation_theme_screen"});
    EXPECT_TRUE(view->isFollowing());
    // Without a url there is nothing to load, so the picture stays empty while the screen says it
    // is still rendering.
    EXPECT_TRUE(view->imageIsRendering());
    EXPECT_EQ(view->picture()->state(), RemoteImageView::State::empty);

    publish("g", "t1", "failed", 1, "https://x/failed.jpg");
    // A fixed wait, because no change is expected. Checking at once could pass just because the
    // document had not arrived yet.
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_EQ(view->generation()->status, GenerationStatus::pending) << "a failed document changes nothing";
    EXPECT_FALSE(view->generation()->url.has_value());

    publish("g", "t1", "completed", 1, "https://x/g.jpg");
    // The share picture needs the document and then the loaded picture, so waiting for it lets the
    // checks below run without waits of their own.
    ASSERT_TRUE(runMainQueueUntil([&] { return view->imageToShare().has_value(); }));
    EXPECT_EQ(view->generation()->status, GenerationStatus::completed);
    EXPECT_EQ(view->picture()->remoteUrl(), QUrl("https://x/g.jpg"));
    EXPECT_FALSE(view->imageIsRendering());
    QTest::mouseClick(view->shareRow()->downloadButton(), Qt::LeftButton);
    ASSERT_EQ(FakePlatform::shared().photoLibrary->photos.size(), 1u) << "the row saves the screen's share picture";
    // 355 x 3 = 1065 and 415 x 3 = 1245.
    EXPECT_EQ(QImage::fromData(FakePlatform::shared().photoLibrary->photos[0]).size(), QSize(1065, 1245))
        << "the 355 x 415-point card at the phone's scale 3, whatever the desktop's ratio";
    // The device-independent size takes the pixel ratio out, so the 40 x 20 of the fake answer is
    // expected on a denser screen too.
    ASSERT_TRUE(view->loadedImage().has_value());
    EXPECT_EQ(view->loadedImage()->deviceIndependentSize().toSize(), QSize(40, 20))
        << "the picture's bitmap is taken at the picture's own size, not the square's";

    view->onDisappear();
    EXPECT_FALSE(view->isFollowing());
    publish("g", "t1", "completed", 1, "https://x/later.jpg");
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_EQ(view->generation()->url, "https://x/g.jpg") << "not followed while away";
}

TEST_F(ResultViewTest, WatermarkSwitchRendersANewSharePictureAndKeepsThePreviousUntilThen)
{
    FakePlatform::shared().pictureCache->answer = Image(QImage(40, 40, QImage::Format_RGB32));
    const auto view = makeView(generationOf("g", "t1", GenerationStatus::completed, "https://x/g.jpg"));
    view->show();
    ASSERT_TRUE(runMainQueueUntil([&] { return view->imageToShare().has_value(); }));
    // A copied QImage shares its data and its cache key, so this copy can still be compared after
    // the view has replaced its own picture.
    const QImage withBadge = *view->imageToShare();

    view->setShowWatermark(false);
    EXPECT_EQ(view->imageToShare()->cacheKey(), withBadge.cacheKey()) << "the previous picture until the new one";
    ASSERT_TRUE(runMainQueueUntil([&] { return view->imageToShare()->cacheKey() != withBadge.cacheKey(); }));
    // Drawing the same pixels again would also give a new key, so the contents are compared as
    // well.
    EXPECT_NE(*view->imageToShare(), withBadge);
    // No theme document is written in this test, so t1 has no title to find.
    EXPECT_EQ(view->themeTitle(), "");
}

// To fill a 300-point square, 200 x 100 grows three times to 600 x 300. That is wider than the
// 355-point card, so red runs to both of its side edges but not above the frame.
TEST(ResultViewShareImageTest, ANonSquarePictureOverflowsItsFrameIntoTheBackground)
{
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    // At scale 1 a point is a pixel, so the sample positions below can be read as card points.
    const QImage share = ResultView::drawShareImage(wide, false, 1.0);
    ASSERT_EQ(share.size(), QSize(355, 415));
    // A 300-point frame centred in 355 starts at 27.5, so x = 5 lies well outside it.
    EXPECT_EQ(share.pixelColor(5, 207), QColor(Qt::red)) << "past the 300-point frame at the side";
    EXPECT_EQ(share.pixelColor(177, 100), QColor(Qt::red)) << "inside the frame";
    EXPECT_EQ(share.pixelColor(177, 30), QColor(7, 10, 37)) << "above the picture: the background";
}

TEST_F(ResultViewTest, TitleGlowsShrinksAndTheSwitchWearsItsTint)
{
    const auto view = makeView(generationOf("g", "t1", GenerationStatus::completed));
    view->show();
    // Delivers the events that show() has queued, such as layout requests, before the long text is
    // fitted to the title's width.
    QApplication::sendPostedEvents();
    view->title()->setFullText("A theme title much too long for one line of the screen");

    EXPECT_NE(dynamic_cast<GlowEffect*>(view->title()->graphicsEffect()), nullptr) << "the shared five-shadow glow";
    EXPECT_EQ(view->title()->fullText(), "A theme title much too long for one line of the screen");
    // 38 x 0.6 is 22.8 and a font's pixel size is a whole number, so within this tolerance only 23
    // passes.
    EXPECT_NEAR(view->title()->font().pixelSize(), 38 * 0.6, 0.5);

    // Sample points are taken as fractions of the grabbed bitmap's own size, so they hold whatever
    // the screen's pixel ratio.
    const QImage on = view->watermarkSwitch()->grab().toImage();
    EXPECT_EQ(on.pixelColor(on.width() / 4, on.height() / 2), ResultView::switchTint);
    QTest::mouseClick(view->watermarkSwitch(), Qt::LeftButton);
    EXPECT_FALSE(view->showWatermark());
    const QImage off = view->watermarkSwitch()->grab().toImage();
    EXPECT_NE(off.pixelColor(off.width() * 3 / 4, off.height() / 2), ResultView::switchTint);
}

// Generation, url and cached answer stay the same throughout, so a new key can come only from
// drawing the share picture again after the return.
TEST_F(ResultViewTest, EachAppearanceMakesThePictureAndItsSharePictureAgain)
{
    FakePlatform::shared().pictureCache->answer = Image(QImage(40, 40, QImage::Format_RGB32));
    const auto view = makeView(generationOf("g", "t1", GenerationStatus::completed, "https://x/g.jpg"));
    view->show();
    ASSERT_TRUE(runMainQueueUntil([&] { return view->imageToShare().has_value(); }));
    const qint64 firstShare = view->imageToShare()->cacheKey();

    view->onDisappear();
    view->onAppear();
    // The earlier share picture may still be there just after the return, so the wait looks for a
    // different key and not merely for a value.
    ASSERT_TRUE(runMainQueueUntil([&] { return view->imageToShare()->cacheKey() != firstShare; }));
    EXPECT_EQ(view->loadedImage()->size(), QSize(40, 40));
}

} // namespace
} // namespace ResultsTests
