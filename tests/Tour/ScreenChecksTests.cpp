#include "Extensions/UIKit/UIColor.h"
#include "Tour/ScreenChecks.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Text/GlowEffect.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ScreenChecksTests {
namespace {

// A white title as the theme cards draw it, on a plain background, with or without the pink glow.
struct TitleCase {
    const char* name;
    QColor background;
    bool glow;
    bool readable;
};

class TitleOverBackgroundTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleOverBackgroundTest, TextIsJudgedAgainstWhatLiesAroundItsStrokes)
{
    const TitleCase& given = GetParam();
    QWidget page;
    page.setObjectName(QStringLiteral("page"));
    page.setAttribute(Qt::WA_StyledBackground);
    page.setStyleSheet(QStringLiteral("#page { background: %1; }").arg(given.background.name()));
    page.resize(200, 80);
    auto* title = new QLabel(QStringLiteral("Pet Pals"), &page);
    title->setFont(AppFont::named(QStringLiteral("Fredoka-Medium"), 16));
    AppStyle::setTextColor(*title, AppStyle::text());
    title->setGeometry(20, 20, 160, 40);
    title->setAlignment(Qt::AlignCenter);
    if (given.glow) {
        Text::glow(title, UIColor::pink());
    }
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    const QImage capture = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::optional<double> contrast = ScreenChecks::textSurroundContrast(capture, title->geometry(), Qt::white);
    ASSERT_TRUE(contrast.has_value());
    EXPECT_EQ(*contrast >= ScreenChecks::minimumContrast, given.readable) << *contrast << ":1";
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleOverBackgroundTest,
                         testing::Values(TitleCase{"PlainOnTheNightPage", AppStyle::nightBackground(), false, true},
                                         TitleCase{"GlowingOnTheNightPage", AppStyle::nightBackground(), true, true},
                                         TitleCase{"PlainOnPaleYellow", QColor(255, 226, 170), false, false},
                                         TitleCase{"GlowingOnPaleYellow", QColor(255, 226, 170), true, false}),
                         [](const testing::TestParamInfo<TitleCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// An allowance names the colour its screen gives: on another background the same widget is a finding.
TEST(ScreenChecksAllowanceTest, AFaintColourIsAllowedOnlyOnTheBackgroundItIsGivenFor)
{
    QWidget card;
    card.setObjectName(QStringLiteral("card"));
    card.setAttribute(Qt::WA_StyledBackground);
    card.resize(200, 80);
    auto* caption = new QLabel(QStringLiteral("Show watermark"), &card);
    caption->setObjectName(QStringLiteral("caption"));
    AppStyle::setTextColor(*caption, AppStyle::text());
    new QVBoxLayout(&card);
    card.layout()->addWidget(caption);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    const std::vector<ScreenChecks::Allowance> allowances{{QStringLiteral("contrast"),
                                                           QStringLiteral("caption"),
                                                           QStringLiteral("card"),
                                                           {},
                                                           QStringLiteral("given"),
                                                           UIColor::green()}};

    const auto findingsOn = [&](const QColor& background) {
        card.setStyleSheet(QStringLiteral("#card { background: %1; }").arg(background.name()));
        QApplication::processEvents();
        const QImage capture = card.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return ScreenChecks::check(&card, capture, card.rect(), allowances);
    };
    const ScreenChecks::Result onGreen = findingsOn(UIColor::green());
    EXPECT_TRUE(onGreen.violations.empty());
    ASSERT_EQ(onGreen.exemptions.size(), 1u);
    EXPECT_EQ(onGreen.exemptions.front().detail, QStringLiteral("given"));

    const ScreenChecks::Result onYellow = findingsOn(QColor(255, 226, 170));
    ASSERT_EQ(onYellow.violations.size(), 1u);
    EXPECT_EQ(onYellow.violations.front().check, QStringLiteral("contrast"));
}

} // namespace
} // namespace ScreenChecksTests
