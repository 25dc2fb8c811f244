/*
 * Follows the theme catalogue from stored documents to widgets: the manager loads categories and
 * themes, the view model groups them into sections, and the view makes sections and cards as they
 * come into view. Tests that need a catalogue seed it before making the manager, then build the
 * model and the view on top and pump the main queue until a list or a card is there. The card
 * tests skip that chain and hand a theme and a fake picture cache straight to a ThemeCard. Cards
 * are looked up by object name, which is the theme's id.
 */
#include "Scenes/SuperApp/SuperAppView.h"
#include "Scenes/SuperApp/SuperAppViewModel.h"
#include "Scenes/SuperApp/ThemeCard.h"
#include "Scenes/SuperApp/ThemeRoadServices.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace SuperAppTests {
namespace {

// A theme titled by its id.
nlohmann::json themeDocument(const std::string& id, const std::string& category, bool disabled, int order)
{
    return BackendFakes::themeDocument(id, id, category, disabled, order);
}

// Cuts sections down to titles and ids, so that a whole screen can be compared with one literal,
// order included.
std::vector<std::pair<QString, std::vector<QString>>> describe(const std::vector<SuperAppViewModel::Section>& sections)
{
    std::vector<std::pair<QString, std::vector<QString>>> described;
    for (const auto& section : sections) {
        std::vector<QString> ids;
        for (const auto& theme : section.themes) {
            ids.push_back(theme.id);
        }
        described.emplace_back(section.category.title, ids);
    }
    return described;
}

class SuperAppTest : public testing::Test {
protected:
    ThemeRoadServices services;

    // One category for each case: a has two enabled themes and a disabled one, b only a disabled
    // one, c none, and d a single enabled one. Theme t5 names a category that has no document. Two
    // of the four categories and three of the six themes should be left.
    void seedCatalogue()
    {
        services.documents->setDocument("categories/a", {{"id", "a"}, {"order", 1}, {"title", "Family"}});
        services.documents->setDocument("categories/b", {{"id", "b"}, {"order", 2}, {"title", "All disabled"}});
        services.documents->setDocument("categories/c", {{"id", "c"}, {"order", 3}, {"title", "Empty"}});
        services.documents->setDocument("categories/d", {{"id", "d"}, {"order", 4}, {"title", "lower case"}});
        services.documents->setDocument("themes/t1", themeDocument("t1", "a", false, 1));
        services.documents->setDocument("themes/t2", themeDocument("t2", "a", true, 2));
        services.documents->setDocument("themes/t3", themeDocument("t3", "b", true, 3));
        services.documents->setDocument("themes/t4", themeDocument("t4", "d", false, 4));
        services.documents->setDocument("themes/t5", themeDocument("t5", "zz", false, 5));
        services.documents->setDocument("themes/t6", themeDocument("t6", "a", false, 6));
    }
};

TEST_F(SuperAppTest, ShowsEnabledThemesUnderTheirCategoriesOnlyOnceBothListsArrived)
{
    seedCatalogue();
    const auto appManager = services.makeAppManager();
    SuperAppViewModel model(*appManager, services.analyticsManager, *services.analytics);
    // The main queue has not been pumped yet, so the lists cannot have been taken in.
    EXPECT_TRUE(model.sections().empty()) << "nothing but the background before the lists arrive";
    const QUuid firstIdentity = model.scrollViewID();

    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generationThemes().has_value(); }));
    using Described = std::vector<std::pair<QString, std::vector<QString>>>;
    // Family keeps t1 and t6 and drops the disabled t2; categories b and c vanish with their
    // titles; t5 appears nowhere. Titles keep the letter case they were stored with.
    EXPECT_EQ(describe(model.sections()), (Described{{"Family", {"t1", "t6"}}, {"lower case", {"t4"}}}));
    EXPECT_NE(model.scrollViewID(), firstIdentity) << "a new theme list builds the content anew";
}

TEST_F(SuperAppTest, TappingACardSendsTheEventAndSelectsItsTheme)
{
    seedCatalogue();
    const auto appManager = services.makeAppManager();
    SuperAppViewModel model(*appManager, services.analyticsManager, *services.analytics);
    // The view is built on the model and declared after it, so it is also destroyed first.
    SuperAppView view(model, services.pictureCache);
    view.resize(390, 844);
    view.show();
    // Waits for the card itself, because having the list in the manager does not prove that the
    // view has made its widgets.
    ASSERT_TRUE(runMainQueueUntil([&] { return view.findChild<QPushButton*>("t4") != nullptr; }));

    QStringList titles;
    for (const QLabel* label : view.findChildren<QLabel*>("categoryTitle")) {
        titles << label->text();
    }
    EXPECT_EQ(titles, (QStringList{"Family", "lower case"}));
    EXPECT_EQ(view.findChild<QPushButton*>("t2"), nullptr);

    QTest::mouseClick(view.findChild<QPushButton*>("t4"), Qt::LeftButton);
    // The second tap hits the theme that is already selected. It must still send its event, so the
    // event cannot hang on a change of selection.
    QTest::mouseClick(view.findChild<QPushButton*>("t4"), Qt::LeftButton);
    ASSERT_EQ(services.analytics->events().size(), 2u) << "one event per tap";
    EXPECT_EQ(services.analytics->events()[0].name, "theme_open_click");
    EXPECT_EQ(services.analytics->events()[0].parameters, (nlohmann::json{{"theme", "t4"}}));
    ASSERT_TRUE(model.generationThemeSelected().has_value());
    EXPECT_EQ(model.generationThemeSelected()->id, "t4");
}

TEST_F(SuperAppTest, AnalyticsUserIdFollowsANewSignedInUserAndIgnoresSigningOut)
{
    const auto appManager = services.makeAppManager();
    SuperAppViewModel model(*appManager, services.analyticsManager, *services.analytics);
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generationThemes().has_value(); }));

    services.auth->setUser(AuthUser{"ann", true});
    // The generations having a value shows that the manager has taken in the sign-in, and losing
    // it shows the same for the sign-out. Without a wait after each step, the next user could be
    // set before the previous change was handled.
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generations().has_value(); }));
    services.auth->setUser(std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] { return !appManager->generations().has_value(); }));
    services.auth->setUser(AuthUser{"bob", true});
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generations().has_value(); }));

    // Two entries for three changes: signing out adds neither an empty id nor a repeated one.
    EXPECT_EQ(services.analytics->userIds(), (std::vector<QString>{"ann", "bob"}));
}

TEST(ThemeCardTest, UsesOnlyTheFirstCoverAddress)
{
    // No cover, an empty one and a text that is no address all give no URL. With two good
    // addresses the first one wins.
    const std::vector<std::pair<std::vector<QString>, std::optional<QUrl>>> cases{
        {{}, std::nullopt},
        {{""}, std::nullopt},
        {{"not an address"}, std::nullopt},
        {{"https://example.org/a.jpg", "https://example.org/b.jpg"}, QUrl("https://example.org/a.jpg")},
    };
    for (const auto& [covers, expected] : cases) {
        GenerationTheme theme = themeOf("t", {});
        theme.coverImgUrls = covers;
        EXPECT_EQ(ThemeCard::coverUrl(theme), expected) << covers.size();
    }
}

TEST(ThemeCardTest, KeepsThePlaceholderWithoutAnAddressOrWhenTheLoadFails)
{
    // No picture is set as this cache's answer, so the load of the failing theme's cover ends in
    // the failed state.
    auto cache = std::make_shared<FakePictureCache>();
    GenerationTheme withoutCover = themeOf("none", {});
    GenerationTheme failing = themeOf("failing", {});
    failing.coverImgUrls = {"https://example.org/missing.jpg"};
    ThemeCard empty(withoutCover, cache);
    ThemeCard broken(failing, cache);
    empty.show();
    broken.show();

    ASSERT_TRUE(runMainQueueUntil([&] { return broken.cover()->state() == RemoteImageView::State::failed; }));
    // Empty and failed are separate states: a card without an address has nothing to load, while
    // the other one tried.
    EXPECT_EQ(empty.cover()->state(), RemoteImageView::State::empty);
    // One request for two cards: without an address the cache is not asked at all.
    EXPECT_EQ(cache->requested, (std::vector<QUrl>{QUrl("https://example.org/missing.jpg")}));
    EXPECT_EQ(empty.size(), QSize(140, 180));
    EXPECT_EQ(empty.titleLabel()->text(), "none title");
}

TEST(ThemeCardTest, ScalesAWideCoverDownToTheCardWidth)
{
    auto cache = std::make_shared<FakePictureCache>();
    QImage wide(1400, 700, QImage::Format_RGB32);
    wide.fill(Qt::red);
    cache->answer = Image(wide);
    GenerationTheme theme = themeOf("t", {});
    theme.coverImgUrls = {"https://example.org/wide.jpg"};
    ThemeCard card(theme, cache);
    card.show();

    ASSERT_TRUE(runMainQueueUntil([&] { return card.cover()->state() == RemoteImageView::State::loaded; }));
    // The picture is scaled to device pixels and not to points: 140 at a ratio of 1, 280 at a
    // ratio of 2, both far below the 1400 of the source. The cast drops a fraction, as with a
    // ratio that does not divide evenly.
    EXPECT_EQ(card.cover()->picture().width(), static_cast<int>(140 * card.devicePixelRatioF()));
}

TEST_F(SuperAppTest, CardsAreMadeAsTheyComeIntoViewAndAnEqualListRebuildsNothing)
{
    services.documents->setDocument("categories/a", {{"id", "a"}, {"order", 1}, {"title", "Family"}});
    // Ten cards of 140 points need at least 1400 points, while the window shows 390. Even without
    // gaps the last card would start at 1260, well out of view.
    for (int number = 0; number < 10; ++number) {
        const std::string id = "t" + std::to_string(number);
        services.documents->setDocument(QString::fromStdString("themes/" + id), themeDocument(id, "a", false, number));
    }
    const auto appManager = services.makeAppManager();
    SuperAppViewModel model(*appManager, services.analyticsManager, *services.analytics);
    SuperAppView view(model, services.pictureCache);
    view.resize(390, 844);
    view.show();
    ASSERT_TRUE(runMainQueueUntil([&] { return view.findChild<QPushButton*>("t0") != nullptr; }));
    // A QPointer turns null when its widget is destroyed. A rebuilt card is therefore noticed
    // below even if it happened to get the old address.
    const QPointer<QPushButton> first = view.findChild<QPushButton*>("t0");
    EXPECT_NE(view.findChild<QPushButton*>("t2"), nullptr) << "in view at 390 points";
    EXPECT_EQ(view.findChild<QPushButton*>("t9"), nullptr) << "far off to the right: not made yet";

    // Three steps up from the card: the scrolled content, the viewport that QScrollArea puts
    // around it, and the area itself. Another container in between would make the cast null, which
    // the next line catches.
    auto* row = dynamic_cast<QScrollArea*>(first->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(row, nullptr);
    row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->maximum());
    // Checked without pumping the queue: the scroll bar's change has to make the card at once.
    EXPECT_NE(view.findChild<QPushButton*>("t9"), nullptr);

    // AppManager itself publishes only changed lists: the same lists are published again from here.
    const QUuid identity = model.scrollViewID();
    // The row stands at its end here, so a rebuilt row that starts again at 0 would give itself
    // away.
    const int scrolled = row->horizontalScrollBar()->value();
    emit appManager->generationCategoriesChanged();
    emit appManager->generationThemesChanged();
    // The counterpart of the first test: there a new theme list changed the identity, here an
    // equal one must leave it alone.
    EXPECT_EQ(model.scrollViewID(), identity);
    EXPECT_EQ(view.findChild<QPushButton*>("t0"), first.data()) << "the same card, not a rebuilt one";
    EXPECT_EQ(row->horizontalScrollBar()->value(), scrolled);
}

TEST_F(SuperAppTest, SectionsAreMadeAsTheyScrollIntoViewEachRightUnderThePrevious)
{
    // One theme for each category, so the cards tc0 to tc7 also tell which sections have been
    // made.
    constexpr int categoryCount = 8;
    for (int number = 0; number < categoryCount; ++number) {
        const std::string id = "c" + std::to_string(number);
        services.documents->setDocument(QString::fromStdString("categories/" + id),
                                        {{"id", id}, {"order", number}, {"title", "Category " + id}});
        services.documents->setDocument(QString::fromStdString("themes/t" + id),
                                        themeDocument("t" + id, id, false, number));
    }
    const auto appManager = services.makeAppManager();
    SuperAppViewModel model(*appManager, services.analyticsManager, *services.analytics);
    SuperAppView view(model, services.pictureCache);
    view.resize(390, 844);
    view.show();
    ASSERT_TRUE(runMainQueueUntil([&] { return view.findChild<QPushButton*>("tc0") != nullptr; }));
    // The rows are scroll areas too, but they lie deeper. findChild prefers the match nearest to
    // the view, which is the vertical area holding them.
    auto* scroll = view.findChild<QScrollArea*>();
    QWidget* content = scroll->widget();
    // Positions are taken relative to the content and not to the window, so they can be compared
    // before and after scrolling. They are sorted because the order of findChildren need not be
    // the order on screen.
    const auto titleTops = [&] {
        std::vector<int> tops;
        for (const QLabel* title : content->findChildren<QLabel*>("categoryTitle")) {
            tops.push_back(title->mapTo(content, QPoint()).y());
        }
        std::ranges::sort(tops);
        return tops;
    };
    const std::vector<int> shown = titleTops();
    // The spacing check below reads the second title, so a single section would not be enough.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_LT(shown.size(), std::size_t{categoryCount}) << "sections below the window are not made yet";
    EXPECT_EQ(view.findChild<QPushButton*>("tc7"), nullptr);
    EXPECT_EQ(shown[0], 100) << "100 points above the first title";
    const QPushButton* firstCard = view.findChild<QPushButton*>("tc0");
    EXPECT_EQ(shown[1], firstCard->mapTo(content, QPoint(0, firstCard->height())).y() + 20)
        << "the next title 20 points under the previous row";
    // Taken while later sections are still unmade. The content must already reserve their room, or
    // the scroll bar would change its range as sections appear.
    const int fullHeight = content->height();

    QScrollBar* bar = scroll->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        // Steps of 100 points are smaller than a card's height of 180, so each section passes
        // through the view; one jump to the end could skip those in between. The bar caps the
        // value at its maximum, which ends the loop.
        bar->setValue(bar->value() + 100);
    }
    EXPECT_NE(view.findChild<QPushButton*>("tc7"), nullptr);
    const std::vector<int> all = titleTops();
    ASSERT_EQ(all.size(), std::size_t{categoryCount});
    // This form of std::equal reads as many elements from the second range as the first one has,
    // so the size check above has to come before it.
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), all.begin())) << "nothing moved";
    EXPECT_EQ(content->height(), fullHeight) << "the list was as long before its sections were made";
    const QPushButton* lastCard = view.findChild<QPushButton*>("tc7");
    // The content ends 120 points under the last card.
    EXPECT_EQ(content->height() - lastCard->mapTo(content, QPoint(0, lastCard->height())).y(), 120);
}

TEST(ThemeCardTest, LoadsItsCoverAtHighPriority)
{
    auto cache = std::make_shared<FakePictureCache>();
    GenerationTheme theme = themeOf("t", {});
    theme.coverImgUrls = {"https://example.org/a.jpg"};
    ThemeCard card(theme, cache);
    card.show();
    // The request is awaited and not expected straight after show(). The comparison below then
    // also proves that the cover was asked for once only.
    ASSERT_TRUE(runMainQueueUntil([&] { return !cache->priorities.empty(); }));
    EXPECT_EQ(cache->priorities, std::vector{PictureCache::Priority::high});
}

TEST(ThemeCardTest, ATitleOverTwoLinesEndsWithAnEllipsis)
{
    GenerationTheme theme = themeOf("t", {});
    theme.title = "A very long theme title that cannot possibly fit on two lines of a small card";
    ThemeCard card(theme, std::make_shared<FakePictureCache>());
    card.show();
    const QString shown = card.titleLabel()->text();
    // The label's text already holds its line break, so one newline means exactly two lines. The
    // cut shows as the single ellipsis character U+2026, not as three dots.
    EXPECT_EQ(shown.count('\n'), 1) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(card.titleLabel()->font().pixelSize(), 16) << "the card's title does not shrink";

    theme.title = "Short";
    ThemeCard small(theme, std::make_shared<FakePictureCache>());
    // A title that fits is left as it is, with no break or ellipsis, and can be read even though
    // this card is not shown.
    EXPECT_EQ(small.titleLabel()->text(), "Short");
}

} // namespace
} // namespace SuperAppTests
