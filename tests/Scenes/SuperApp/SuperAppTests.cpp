#include "Scenes/SuperApp/SuperAppView.h"
#include "Scenes/SuperApp/SuperAppViewModel.h"
#include "Scenes/SuperApp/ThemeCard.h"
#include "Scenes/SuperApp/ThemeRoadServices.h"
#include "Scenes/ThemeInputs/ShrinkingLabel.h"
#include "Scenes/ThemeInputs/TextGlow.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"

#include <QLabel>
#include <QPainter>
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
    EXPECT_TRUE(model.sections().empty()) << "nothing but the background before the lists arrive";
    const QUuid firstIdentity = model.scrollViewID();

    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generationThemes().has_value(); }));
    using Described = std::vector<std::pair<QString, std::vector<QString>>>;
    EXPECT_EQ(describe(model.sections()), (Described{{"Family", {"t1", "t6"}}, {"lower case", {"t4"}}}));
    EXPECT_NE(model.scrollViewID(), firstIdentity) << "a new theme list builds the content anew";
}

TEST_F(SuperAppTest, TappingACardSendsTheEventAndSelectsItsTheme)
{
    seedCatalogue();
    const auto appManager = services.makeAppManager();
    SuperAppViewModel model(*appManager, services.analyticsManager, *services.analytics);
    SuperAppView view(model, services.pictureCache);
    view.resize(390, 844);
    view.show();
    ASSERT_TRUE(runMainQueueUntil([&] { return view.findChild<QPushButton*>("t4") != nullptr; }));

    QStringList titles;
    for (const QLabel* label : view.findChildren<QLabel*>("categoryTitle")) {
        titles << label->text();
    }
    EXPECT_EQ(titles, (QStringList{"Family", "lower case"}));
    EXPECT_EQ(view.findChild<QPushButton*>("t2"), nullptr);

    QTest::mouseClick(view.findChild<QPushButton*>("t4"), Qt::LeftButton);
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
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generations().has_value(); }));
    services.auth->setUser(std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] { return !appManager->generations().has_value(); }));
    services.auth->setUser(AuthUser{"bob", true});
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generations().has_value(); }));

    EXPECT_EQ(services.analytics->userIds(), (std::vector<QString>{"ann", "bob"}));
}

TEST(ThemeCardTest, UsesOnlyTheFirstCoverAddress)
{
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
    auto cache = std::make_shared<FakePictureCache>();
    GenerationTheme withoutCover = themeOf("none", {});
    GenerationTheme failing = themeOf("failing", {});
    failing.coverImgUrls = {"https://example.org/missing.jpg"};
    ThemeCard empty(withoutCover, cache);
    ThemeCard broken(failing, cache);
    empty.show();
    broken.show();

    ASSERT_TRUE(runMainQueueUntil([&] { return broken.cover()->state() == RemoteImageView::State::failed; }));
    EXPECT_EQ(empty.cover()->state(), RemoteImageView::State::empty);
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
    EXPECT_EQ(card.cover()->picture().width(), static_cast<int>(140 * card.devicePixelRatioF()));
}

TEST(TextGlowTest, SpreadsTheColourAroundTheTextAndKeepsTheTextOnTop)
{
    const int side = 2 * GlowEffect::reach + 10;
    QImage text(side, side, QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    QPainter(&text).fillRect(QRect(GlowEffect::reach, GlowEffect::reach, 10, 10), Qt::white);

    const QImage glowing = GlowEffect::glowing(text, QColor(227, 12, 128));
    EXPECT_EQ(glowing.pixelColor(side / 2, side / 2), QColor(Qt::white));
    const QColor halo = glowing.pixelColor(GlowEffect::reach - 6, side / 2);
    EXPECT_GT(halo.alpha(), 0) << "the blurred shadows reach beyond the text";
    EXPECT_GT(halo.red(), halo.green());
    EXPECT_EQ(glowing.pixelColor(0, 0).alpha(), 0);
}

TEST_F(SuperAppTest, CardsAreMadeAsTheyComeIntoViewAndAnEqualListRebuildsNothing)
{
    services.documents->setDocument("categories/a", {{"id", "a"}, {"order", 1}, {"title", "Family"}});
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
    QPushButton* first = view.findChild<QPushButton*>("t0");
    EXPECT_NE(view.findChild<QPushButton*>("t2"), nullptr) << "in view at 390 points";
    EXPECT_EQ(view.findChild<QPushButton*>("t9"), nullptr) << "far off to the right: not made yet";

    auto* row = dynamic_cast<QScrollArea*>(first->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(row, nullptr);
    row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->maximum());
    EXPECT_NE(view.findChild<QPushButton*>("t9"), nullptr);

    const QUuid identity = model.scrollViewID();
    services.documents->setDocument("themes/t3", themeDocument("t3", "a", false, 3)); // the same theme again
    services.documents->setDocument("categories/a", {{"id", "a"}, {"order", 1}, {"title", "Family"}});
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(model.scrollViewID(), identity);
    EXPECT_EQ(view.findChild<QPushButton*>("t0"), first) << "the same card, not a rebuilt one";
}

TEST(ThemeCardTest, ATitleOverTwoLinesEndsWithAnEllipsis)
{
    GenerationTheme theme = themeOf("t", {});
    theme.title = "A very long theme title that cannot possibly fit on two lines of a small card";
    ThemeCard card(theme, std::make_shared<FakePictureCache>());
    card.show();
    const QString shown = card.titleLabel()->text();
    EXPECT_EQ(shown.count('\n'), 1) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(card.titleLabel()->font().pixelSize(), 16) << "the card's title does not shrink";

    theme.title = "Short";
    ThemeCard small(theme, std::make_shared<FakePictureCache>());
    EXPECT_EQ(small.titleLabel()->text(), "Short");
}

} // namespace
} // namespace SuperAppTests
