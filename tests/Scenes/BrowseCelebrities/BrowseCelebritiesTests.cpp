/*
 * Drives the celebrity browser as a user would, by typing, scrolling, clicking and resizing, with
 * fakes for pictures, analytics and remote configuration. A test stores a catalogue and sets any
 * special picture answer or popular names, then opens the screen, which is presented over a root
 * controller in a phone-sized window. Layout and pictures arrive through the main queue, so the
 * tests let it run before they look at cells. A choice comes back through the completion callback,
 * which the fixture records, and closing is observed as the root no longer presenting anything.
 */
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/GenerationHarness.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Managers/ParentsManager.h"
#include "Scenes/BrowseCelebrities/BrowseCelebritiesViewController.h"
#include "Support/ParentsAndCelebrities.h"
#include "UIComponents/Framework/CollectionView.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>

namespace BrowseCelebritiesTests {
namespace {

// One call of the completion callback, so the length of m_chosen tells how often the screen
// reported a choice.
struct Chosen {
    QByteArray pictureData;
    QString name;
    std::optional<QString> description;
    std::optional<QString> license;
};

// The browser presented full screen over a root in a window of the phone's size, over a stored catalogue.
class BrowseCelebritiesScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakePlatform::shared().clear();
        QImage picture(120, 160, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The answer for the picture requests of a test that sets no other. It is small enough to
        // be shown as it came, without downsampling.
        FakePlatform::shared().pictureCache->answer = Image(picture);
        m_window.setCentralWidget(m_root.view());
        m_window.resize(390, 844);
        m_window.show();
    }
    void TearDown() override
    {
        // QMainWindow deletes its central widget, so the root's view is taken back before the
        // window goes.
        m_window.takeCentralWidget();
        FakePlatform::shared().clear();
    }

    // Puts the index into every field, so a value taken from the wrong entry shows. A failed
    // ASSERT in here ends this helper alone; the calling test runs on with the failure recorded.
    void storeCatalogue(int count)
    {
        CelebritiesDatabase catalogue;
        for (int index = 0; index < count; ++index) {
            catalogue.celebrities.push_back({.name = QStringLiteral("Star %1").arg(index),
                                             .imgDescription = QStringLiteral("described %1").arg(index),
                                             .imageUrl = QStringLiteral("https://content.test/%1.jpg").arg(index),
                                             .license = QStringLiteral("licence %1").arg(index)});
        }
        ASSERT_TRUE(m_harness.realm.write([&](auto& transaction) { transaction.add(catalogue); }));
    }

    BrowseCelebritiesViewController& open()
    {
        auto browser = std::make_unique<BrowseCelebritiesViewController>(
            AnalyticsManager::shared(), m_celebrities, m_harness.remoteConfig, FakePlatform::shared().pictureCache);
        // The callback captures the fixture, which outlives the screen because m_root is one of
        // its members.
        browser->celebrityChosenCompletion = [this](const QByteArray& data, const QString& name,
                                                    const std::optional<QString>& description,
                                                    const std::optional<QString>& license) {
            m_chosen.push_back({data, name, description, license});
        };
        // Taken before the move below empties the pointer. The reference holds only as long as the
        // root keeps the screen presented, so tests do not use it after a close.
        BrowseCelebritiesViewController& screen = *browser;
        m_root.present(std::move(browser));
        settle();
        return screen;
    }
    // Lets the layout run and the pictures asked for arrive.
    static void settle() { runMainQueueFor(std::chrono::milliseconds(80)); }

    std::vector<QString> events() const { return FakePlatform::shared().analytics->eventNames(); }
    // Uses the full text, so names cut to fit their label still compare whole.
    static QStringList shownNames(const BrowseCelebritiesViewController& screen)
    {
        QStringList names;
        for (const auto* cell : screen.visibleCells()) {
            names << cell->celebrityName()->fullText();
        }
        return names;
    }
    // findChildren also finds hidden cells, so this counts the cells made and not just those in
    // view.
    static QSet<const QWidget*> madeCells(const BrowseCelebritiesViewController& screen)
    {
        QSet<const QWidget*> cells;
        for (const auto* cell : screen.collectionView()->findChildren<BrowseCelebritiesCollectionViewCell*>()) {
            cells.insert(cell);
        }
        return cells;
    }

    // Declared first and so destroyed last: the references below are bound into it, and a screen
    // still presented by m_root uses its managers.
    ParentsAndCelebrities m_managers;
    GenerationHarness& m_harness = m_managers.harness;
    ParentsManager& m_parents = m_managers.parents;
    CelebritiesManager& m_celebrities = m_managers.celebrities;
    QMainWindow m_window;
    ViewController m_root;
    std::vector<Chosen> m_chosen;
};

TEST_F(BrowseCelebritiesScreenTest, CellsAreSizedFromThePlacedWindowThreeARowOnEveryLayout)
{
    storeCatalogue(30);
    auto& screen = open();
    CollectionView& grid = *screen.collectionView();

    // W / 3 - 0.09 W wide (94.9 at 390), 1.5 times as high.
    EXPECT_NEAR(grid.itemSize().width(), 94.9, 0.01);
    // 390 / 3 is 130, less 0.09 * 390 = 35.1 leaves 94.9, and 1.5 times that is 142.35.
    EXPECT_NEAR(grid.itemSize().height(), 142.35, 0.01);
    EXPECT_EQ(grid.itemsPerRow(), 3);
    const auto cells = screen.visibleCells();
    ASSERT_GE(cells.size(), 3u);
    for (const auto* cell : cells) {
        // toSize rounds to whole pixels, so 94.9 by 142.35 becomes 95 by 142.
        EXPECT_EQ(cell->size(), grid.itemSize().toSize());
        EXPECT_GE(cell->x(), 0);
        EXPECT_LE(cell->geometry().right(), grid.viewport()->width()) << "no cell is clipped at the side";
    }
    // With three to a row, cells 0 to 2 share the first row and cell 3 begins the second.
    EXPECT_EQ(cells[0]->y(), cells[2]->y());
    EXPECT_LT(cells[2]->y(), cells[3]->y());
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);

    // Resized while the screen is open, so the size must follow the layout and not stay as first
    // computed: 143.33 - 38.7 is about 104.63.
    m_window.resize(430, 844);
    settle();
    EXPECT_NEAR(grid.itemSize().width(), 430.0 / 3 - 0.09 * 430, 0.05);
    EXPECT_EQ(grid.itemsPerRow(), 3);
}

TEST_F(BrowseCelebritiesScreenTest, OnlyVisibleRowsHaveCellsAndReloadsReconfigureTheSameCells)
{
    storeCatalogue(60);
    auto& screen = open();
    // Taken before any search or scroll, as the baseline for the count of cells at the end.
    const QSet<const QWidget*> made = madeCells(screen);
    const std::size_t visible = screen.visibleCells().size();
    EXPECT_LT(visible, 60u) << "rows out of view have no cells";
    EXPECT_LT(FakePlatform::shared().pictureCache->requested.size(), 60u)
        << "pictures are asked for by the cells laid out, not for every row";
    EXPECT_EQ(shownNames(screen).front(), "Star 0");

    // Typed in steps so that the grid reloads several times: "S" and "St" still match all sixty
    // names, "Star 4" leaves eleven.
    for (const char* keystroke : {"S", "St", "Star 4"}) {
        screen.searchBar()->setText(keystroke);
        settle();
    }
    EXPECT_EQ(shownNames(screen), (QStringList{"Star 4", "Star 40", "Star 41", "Star 42", "Star 43", "Star 44",
                                               "Star 45", "Star 46", "Star 47", "Star 48", "Star 49"}));
    screen.searchBar()->clear();
    settle();
    screen.collectionView()->verticalScrollBar()->setValue(screen.collectionView()->verticalScrollBar()->maximum());
    settle();
    EXPECT_EQ(shownNames(screen).back(), "Star 59");

    EXPECT_LE(madeCells(screen).size(), static_cast<qsizetype>(made.size() + 6))
        << "reloads and scrolling reuse the cells made, at most a row or two more";
    // A reused cell must have dropped its earlier entry: its picture has arrived, and its label
    // agrees with the celebrity it now holds.
    for (const auto* cell : screen.visibleCells()) {
        EXPECT_FALSE(cell->showsPlaceholder()) << cell->celebrityName()->fullText().toStdString();
        EXPECT_EQ(cell->celebrity()->name, cell->celebrityName()->fullText());
    }
}

TEST_F(BrowseCelebritiesScreenTest, ChoosingALoadedCellHandsItBackOnceAndCloses)
{
    storeCatalogue(12);
    auto& screen = open();
    // Lower case on purpose: the search ignores case and finds names written "Star".
    screen.searchBar()->setText("star 1");
    settle();
    const auto cells = screen.visibleCells();
    ASSERT_EQ(cells.size(), 3u); // Star 1, Star 10, Star 11
    // Drops what opening and searching have sent, so that the click's event is the sole one
    // counted.
    FakePlatform::shared().analytics->clear();

    QTest::mouseClick(cells[2], Qt::LeftButton);

    // Checked without running the queue: the callback fires during the click itself, while the
    // screen goes away later and has to be waited for.
    ASSERT_EQ(m_chosen.size(), 1u);
    EXPECT_EQ(m_chosen[0].name, "Star 11");
    EXPECT_EQ(m_chosen[0].description, "described 11");
    EXPECT_EQ(m_chosen[0].license, "licence 11");
    EXPECT_EQ(Image::decode(m_chosen[0].pictureData).bitmap().size(), cells[2]->shownImage().bitmap().size())
        << "the picture as the cell shows it, not a fresh download";
    const auto& sent = FakePlatform::shared().analytics->events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "celebritiesItem_button");
    // The index is the place in the filtered list, 2 for "Star 11", while items_count stays at the
    // whole catalogue of 12.
    EXPECT_EQ(sent[0].parameters, (nlohmann::json{{"items_count", 12}, {"index", 2}, {"from_popular", false}}));
    EXPECT_TRUE(runMainQueueUntil([&] { return m_root.presentedController() == nullptr; }));
}

TEST_F(BrowseCelebritiesScreenTest, TheChosenPictureIsThreeTimesItsViewAndNeverMoreThanTheLoadedOne)
{
    struct Row {
        QSize loaded;
        bool downsampled;
    };
    storeCatalogue(3);
    // The first picture is larger than three times the view and must shrink; the second is smaller
    // and must not be enlarged.
    for (const Row row : {Row{{1200, 1600}, true}, Row{{120, 160}, false}}) {
        SCOPED_TRACE(row.loaded.width());
        // Both rounds share one fixture, so the choice of the round before has to go.
        m_chosen.clear();
        QImage picture(row.loaded, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // Set before the screen opens, because its cells ask for their pictures while open()
        // settles.
        FakePlatform::shared().pictureCache->answer = Image(picture);
        auto& screen = open();
        auto* cell = screen.visibleCells().at(0);

        QTest::mouseClick(cell, Qt::LeftButton);

        ASSERT_EQ(m_chosen.size(), 1u);
        const QSize chosen = Image::decode(m_chosen[0].pictureData).bitmap().size();
        if (row.downsampled) {
            // Aspect fill of the picture view at the phone's scale: one side matches, the other covers.
            const QSize view = cell->celebrityPicture()->size() * 3;
            EXPECT_TRUE(chosen.width() == view.width() || chosen.height() == view.height())
                << chosen.width() << "x" << chosen.height() << " for a view of " << view.width() << "x"
                << view.height();
            // Aspect fill takes the larger of the two scales. A 270 by 270 target, for example,
            // turns 1200 by 1600 into 270 by 360: the width matches and the height covers.
            EXPECT_GE(chosen.width(), view.width());
            EXPECT_GE(chosen.height(), view.height());
        } else {
            EXPECT_EQ(chosen, row.loaded) << "a picture smaller than that is kept as it came";
        }
        // The next round presents a new screen on the same root, so this one must be gone first.
        ASSERT_TRUE(runMainQueueUntil([&] { return m_root.presentedController() == nullptr; }));
    }
}

TEST_F(BrowseCelebritiesScreenTest, APictureThatCameForASmallerViewIsTakenAgainWhenTheViewGrows)
{
    // Large enough for either window width, so the size shown depends on the view and not on the
    // source.
    QImage picture(1200, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    FakePlatform::shared().pictureCache->answer = Image(picture);
    storeCatalogue(3);
    // Narrowed before opening, so that the first pictures are made for small cells: 300 / 3 - 27
    // gives 73 points, against about 104.6 at a width of 430.
    m_window.resize(300, 844);
    auto& screen = open();
    const QSize small = screen.visibleCells().at(0)->shownImage().bitmap().size();

    m_window.resize(430, 844);
    settle();

    // Asked for again, since the new layout may have put another cell in first place.
    auto* cell = screen.visibleCells().at(0);
    const QSize grown = cell->shownImage().bitmap().size();
    EXPECT_GT(grown.width(), small.width());
    EXPECT_GE(grown.width(), cell->celebrityPicture()->width() * 3);
    EXPECT_GE(grown.height(), cell->celebrityPicture()->height() * 3);
    // Covering the view is not enough, as the whole 1200 pixel picture would do that too. One side
    // has to match exactly.
    EXPECT_TRUE(grown.width() == cell->celebrityPicture()->width() * 3 ||
                grown.height() == cell->celebrityPicture()->height() * 3)
        << "still downsampled to the view, not the whole picture";
}

TEST_F(BrowseCelebritiesScreenTest, APictureThatNeverCameCannotBeChosen)
{
    // Replaces the picture set up by the fixture before the screen opens, so the cells stay on
    // their placeholder.
    FakePlatform::shared().pictureCache->answer =
        std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, "offline"));
    storeCatalogue(4);
    auto& screen = open();
    FakePlatform::shared().analytics->clear();

    QTest::mouseClick(screen.visibleCells().front(), Qt::LeftButton);
    // Four names fill rows 0 to 3, so 40 is past the end of the list as well. It is answered like
    // a cell without its picture.
    screen.didSelectItem(40); // a row with no cell in view

    EXPECT_EQ(events(), (std::vector<QString>{"celebritiesPlaceholder_button", "celebritiesPlaceholder_button"}));
    EXPECT_TRUE(m_chosen.empty());
    // Gives a close that was wrongly started the time to happen before the screen is looked for.
    settle();
    EXPECT_EQ(m_root.presentedController(), &screen);
}

TEST_F(BrowseCelebritiesScreenTest, ThePopularHeadingShowsOnlyWithoutSearchAndWithPopularNames)
{
    storeCatalogue(20);
    // Set before opening, since the screen is expected to show the popular names at once. "nobody"
    // is not in the catalogue and must simply be left out.
    m_harness.remoteConfigSource->active.insert("highlighted_celebrities", R"(["Star 3", "Star 7", "nobody"])");
    auto& screen = open();
    EXPECT_EQ(events(), std::vector<QString>{"celebrities_screen"});
    EXPECT_FALSE(screen.popularLabel()->isHidden());
    EXPECT_EQ(screen.popularLabelHeight(), BrowseCelebritiesViewController::popularLabelShownHeight);
    EXPECT_EQ(shownNames(screen), (QStringList{"Star 3", "Star 7"}));

    // Any search text switches from the popular names to the search result, so the heading goes
    // and its height drops to 0 to leave no gap.
    screen.searchBar()->setText("1");
    settle();
    EXPECT_TRUE(screen.popularLabel()->isHidden());
    EXPECT_EQ(screen.popularLabelHeight(), 0);

    // The search bar's own clear button, shown while it holds text, brings the popular state back.
    auto* clear = screen.searchBar()->findChild<QToolButton*>("clearSearchButton");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_GE(clear->width(), 44);
    EXPECT_GE(clear->height(), 44);
    // A real click instead of clear(), so the button's own connection to the field is tested too.
    QTest::mouseClick(clear, Qt::LeftButton);
    settle();
    EXPECT_TRUE(screen.searchBar()->text().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_FALSE(screen.popularLabel()->isHidden());
    EXPECT_EQ(screen.popularLabelHeight(), BrowseCelebritiesViewController::popularLabelShownHeight);
    EXPECT_EQ(shownNames(screen), (QStringList{"Star 3", "Star 7"}));
}

TEST_F(BrowseCelebritiesScreenTest, PopularNamesMatchCanonicallyEquivalentCatalogueNames)
{
    CelebritiesDatabase catalogue;
    // The name in composed form, the same name in lower case, and one unrelated name.
    for (const QString& name :
         {QString::fromUtf8("Zo\u00eb Noir"), QStringLiteral("zoë noir"), QStringLiteral("Ada")}) {
        catalogue.celebrities.push_back({.name = name, .imageUrl = QStringLiteral("https://content.test/a.jpg")});
    }
    ASSERT_TRUE(m_harness.realm.write([&](auto& transaction) { transaction.add(catalogue); }));
    // The remote list spells the name decomposed: the same text, though not the same code units.
    m_harness.remoteConfigSource->active.insert("highlighted_celebrities", R"(["Zoe\u0308 Noir"])");

    auto& screen = open();

    EXPECT_FALSE(screen.popularLabel()->isHidden());
    // The composed name has 8 code units and the remote one 9, as e and U+0308 stand apart there,
    // so comparing code units would find no one. Equivalence covers that difference but not letter
    // case, so "zoë noir" stays out.
    EXPECT_EQ(shownNames(screen), (QStringList{QString::fromUtf8("Zo\u00eb Noir")})) << "letter case still counts";
    EXPECT_EQ(shownNames(screen).size(), static_cast<qsizetype>(m_celebrities.highlightedCelebrities().size()))
        << "the browser and the catalogue agree on who is popular";
}

TEST_F(BrowseCelebritiesScreenTest, TheSearchFieldHasTheKeyboardUntilTheUserScrollsOrTapsTheBackground)
{
    storeCatalogue(60);
    // A widget has focus only in an active window, so without this wait the focus checks would
    // fail whatever the screen does.
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    auto& screen = open();
    QScrollBar& scrollBar = *screen.collectionView()->verticalScrollBar();
    EXPECT_TRUE(screen.searchBar()->hasFocus()) << "typing searches at once";

    // GIVEN a scrolled grid, WHEN a narrower result resets the scroll range, THEN the field keeps the keyboard
    scrollBar.setValue(scrollBar.maximum());
    QTest::keyClicks(screen.searchBar(), "Star 4");
    settle();
    // The eleven matches need no scrolling, so the bar falls from its maximum to 0. That is a
    // change of value without the user's hand, and must not end editing.
    EXPECT_EQ(scrollBar.value(), 0);
    EXPECT_EQ(screen.searchBar()->text(), "Star 4");
    EXPECT_TRUE(screen.searchBar()->hasFocus());

    // The user's own scroll ends editing.
    screen.searchBar()->clear();
    settle();
    // With nothing to scroll, the step below would do nothing and the focus check would say
    // nothing about scrolling.
    ASSERT_GT(scrollBar.maximum(), 0);
    // triggerAction emits actionTriggered, as a user's step on the bar does and setValue does not,
    // so this stands for the user where the setValue above did not.
    scrollBar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(screen.searchBar()->hasFocus());

    // A tap on the background, here the grid's empty space under a single result, resigns the field.
    screen.searchBar()->setFocus();
    // Narrows the list to one cell at the top, which leaves the lower part of the grid empty for
    // the click.
    QTest::keyClicks(screen.searchBar(), "Star 59");
    settle();
    ASSERT_TRUE(screen.searchBar()->hasFocus());
    QWidget* grid = screen.collectionView()->viewport();
    // Centred and 10 pixels above the bottom edge, well below the one row of cells.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(grid->width() / 2, grid->height() - 10));
    EXPECT_FALSE(screen.searchBar()->hasFocus());
    EXPECT_TRUE(m_chosen.empty());
}

TEST_F(BrowseCelebritiesScreenTest, WithoutCatalogueTheGridIsEmptyAndTheHeadingHidden)
{
    // Nothing has been stored here, not even an empty catalogue, so the screen must cope with
    // there being none, also when a search is typed.
    auto& screen = open();
    EXPECT_TRUE(screen.visibleCells().empty());
    EXPECT_TRUE(screen.popularLabel()->isHidden());
    EXPECT_EQ(screen.popularLabelHeight(), 0);
    screen.searchBar()->setText("a");
    settle();
    EXPECT_TRUE(screen.visibleCells().empty());
}

TEST_F(BrowseCelebritiesScreenTest, CloseSendsItsEventAndLeavesWithoutAChoice)
{
    storeCatalogue(3);
    auto& screen = open();
    FakePlatform::shared().analytics->clear();

    QTest::mouseClick(screen.view()->findChild<QPushButton*>("closeButton"), Qt::LeftButton);

    // One event and no more: closing must not be reported as a choice as well.
    EXPECT_EQ(events(), std::vector<QString>{"celebritiesClose_button"});
    EXPECT_TRUE(runMainQueueUntil([&] { return m_root.presentedController() == nullptr; }));
    EXPECT_TRUE(m_chosen.empty());
}

TEST_F(BrowseCelebritiesScreenTest, LongNamesTakeTwoLinesAndShrinkButAreHandedBackWhole)
{
    // One name that fits easily, one of two words, and one too long even when wrapped and shrunk.
    const std::array names{QStringLiteral("Ada"), QStringLiteral("Rafael Okonkwo"),
                           QStringLiteral("Maximiliana Bartholomew-Featherstonehaugh of Wensleydale")};
    CelebritiesDatabase catalogue;
    for (const QString& name : names) {
        catalogue.celebrities.push_back(
            {.name = name, .imageUrl = QStringLiteral("https://content.test/%1.jpg").arg(name)});
    }
    ASSERT_TRUE(m_harness.realm.write([&](auto& transaction) { transaction.add(catalogue); }));
    auto& screen = open();
    const auto cells = screen.visibleCells();
    // Stops on a wrong count, because the cells are matched to the names by index below.
    ASSERT_EQ(cells.size(), names.size());

    for (const auto* cell : cells) {
        const ShrinkingLabel& label = *cell->celebrityName();
        SCOPED_TRACE(label.fullText().toStdString());
        // Built from the label's current font, so after any shrinking.
        const QFontMetrics metrics(label.font());
        // Measures the wrapped text at the label's width with 65536 pixels of height, in effect no
        // limit, so the result is the height the text really needs.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, label.width(), 1 << 16), Qt::AlignCenter | Qt::TextWordWrap, label.text());
        EXPECT_LE(needed.height(), label.height()) << "at most two lines, both inside the label";
        EXPECT_LE(needed.width(), label.width());
        // 0.6 * 14 is 8.4, and pixel sizes are whole numbers, so 8 is the smallest allowed.
        EXPECT_GE(label.font().pixelSize(), qFloor(0.6 * 14)) << "shrinks down to 0.6 of its size, no further";
    }
    EXPECT_EQ(cells[0]->celebrityName()->text(), "Ada");
    // U+2026 is the ellipsis. text() is what the label draws, while fullText() keeps the name it
    // was given.
    EXPECT_TRUE(cells[2]->celebrityName()->text().endsWith(QChar(0x2026))) << "what still does not fit is cut";

    QTest::mouseClick(cells[2], Qt::LeftButton);
    ASSERT_EQ(m_chosen.size(), 1u);
    EXPECT_EQ(m_chosen[0].name, names[2]) << "the chosen name is the whole name, not the cut one";
}

} // namespace
} // namespace BrowseCelebritiesTests
