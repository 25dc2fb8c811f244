/*
 * Builds small pages of real widgets, shows them, grabs them as images and asks ScreenChecks to
 * judge them. The title cases read the contrast measure for text directly, while the other tests
 * go through check() and count what lands in its violations and exemptions. Every test asserts
 * that the window is exposed before it grabs, since the checks look at visible widgets and drawn
 * pixels. Pages live on the stack and own their children through Qt's parent link, so nothing is
 * deleted by hand.
 */
#include "Extensions/UIKit/UIColor.h"
#include "Tour/ScreenChecks.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Text/GlowEffect.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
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
    // Whether the measured contrast must reach minimumContrast; false demands that it stays below,
    // so a measure that is too generous fails as well.
    bool readable;
};

class TitleOverBackgroundTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleOverBackgroundTest, TextIsJudgedAgainstWhatLiesAroundItsStrokes)
{
    const TitleCase& given = GetParam();
    QWidget page;
    page.setObjectName(QStringLiteral("page"));
    page.setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background on the page alone. Without it the title would take the
    // rule too and paint a background of its own.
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
    // The title is a direct child of the page, so its geometry is already in the coordinates of
    // the capture.
    const std::optional<double> contrast = ScreenChecks::textSurroundContrast(capture, title->geometry(), Qt::white);
    // No value means that too few or too many pixels of the frame are white; stopping here keeps
    // the next line from reading an empty optional.
    ASSERT_TRUE(contrast.has_value());
    // Compares two booleans, so both directions count. White on the pale yellow (255, 226, 170)
    // has a ratio of about 1.26, well under 3.0, and has to come out as not readable.
    EXPECT_EQ(*contrast >= ScreenChecks::minimumContrast, given.readable) << *contrast << ":1";
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleOverBackgroundTest,
                         testing::Values(TitleCase{"PlainOnTheNightPage", AppStyle::nightBackground(), false, true},
                                         TitleCase{"GlowingOnTheNightPage", AppStyle::nightBackground(), true, true},
                                         TitleCase{"PlainOnPaleYellow", QColor(255, 226, 170), false, false},
                                         TitleCase{"GlowingOnPaleYellow", QColor(255, 226, 170), true, false}),
                         [](const testing::TestParamInfo<TitleCase>& testInfo) {
                             // GoogleTest appends this to the test name, so it must be unique in
                             // the suite and hold only letters, digits and underscores.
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
    // The size stays empty because it matters only for "tap". The last value ties the allowance to
    // green, and the reason "given" is the text looked for in the exemption below.
    const std::vector<ScreenChecks::Allowance> allowances{{QStringLiteral("contrast"),
                                                           QStringLiteral("caption"),
                                                           QStringLiteral("card"),
                                                           {},
                                                           QStringLiteral("given"),
                                                           UIColor::green()}};

    // Repaints the same card in another colour and checks it again with the same allowances, so
    // the background is the one thing that differs between the two results.
    const auto findingsOn = [&](const QColor& background) {
        card.setStyleSheet(QStringLiteral("#card { background: %1; }").arg(background.name()));
        // Lets the events caused by the new style sheet run before the grab.
        QApplication::processEvents();
        const QImage capture = card.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return ScreenChecks::check(&card, capture, card.rect(), allowances);
    };
    const ScreenChecks::Result onGreen = findingsOn(UIColor::green());
    EXPECT_TRUE(onGreen.violations.empty());
    // Exactly one exemption: the caption was measured and passed over for the given reason, not
    // merely missed. The assertion also guards front().
    ASSERT_EQ(onGreen.exemptions.size(), 1u);
    EXPECT_EQ(onGreen.exemptions.front().detail, QStringLiteral("given"));

    const ScreenChecks::Result onYellow = findingsOn(QColor(255, 226, 170));
    // Exactly one violation, so the caption's contrast is the only complaint and no other check
    // objects to the card.
    ASSERT_EQ(onYellow.violations.size(), 1u);
    EXPECT_EQ(onYellow.violations.front().check, QStringLiteral("contrast"));
}

struct OverlapCase {
    const char* name;
    QRect second;        // the second button's frame; the first lies at 20,20 100x44
    bool insideScroll;   // the first button lies on a page that scrolls, the second floats over it
    const char* finding; // the list the second button's overlap lands in: "violations", "exemptions" or none
};

class ScreenChecksOverlapTest : public testing::TestWithParam<OverlapCase> {};

// Two things a person reads or taps, drawn on the same place, hide each other: a row that does not fit
// pushes one over the other. A page that scrolls moves its content from under what floats over it.
TEST_P(ScreenChecksOverlapTest, ControlsDrawnOverEachOtherAreAFinding)
{
    const OverlapCase& given = GetParam();
    QWidget page;
    page.resize(300, 300);
    AppStyle::setBackground(page, AppStyle::nightBackground());
    QWidget* firstParent = &page;
    if (given.insideScroll) {
        auto* area = new QScrollArea(&page);
        area->setGeometry(page.rect());
        // Created without a parent because setWidget() hands it to the scroll area, which then
        // owns it.
        auto* content = new QWidget;
        // At 900 high in an area of 300 the content has somewhere to scroll, which is what turns
        // the overlap into an exemption.
        content->resize(280, 900);
        area->setWidget(content);
        firstParent = content;
    }
    auto* first = new QPushButton(QStringLiteral("Girl"), firstParent);
    first->setGeometry(20, 20, 100, 44);
    // Created after the first button or the scroll area, so as a later sibling it is stacked on
    // top.
    auto* second = new QPushButton(QStringLiteral("Create"), &page);
    second->setGeometry(given.second);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    const QImage capture = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // No allowances are passed, so an exemption for an overlap can come only from the check's own
    // rule for scrolling pages.
    const ScreenChecks::Result result = ScreenChecks::check(&page, capture, page.rect(), {});
    const auto overlaps = [](const std::vector<ScreenChecks::Finding>& findings) {
        return std::ranges::count_if(findings, [](const auto& finding) { return finding.check == "overlap"; });
    };
    // One finding for each overlapping pair, not one for each button. An empty name expects zero
    // in both lists.
    EXPECT_EQ(overlaps(result.violations), std::string(given.finding) == "violations" ? 1 : 0);
    EXPECT_EQ(overlaps(result.exemptions), std::string(given.finding) == "exemptions" ? 1 : 0);
}

// The first button covers x 20 to 119 and y 20 to 63. A second one at x 103 shares 17 columns with
// it and is a violation; at 126 there is a gap of 6. At 119 they share a single column, which is
// still accepted as touching. The floating one shares 60 by 24 pixels, but over content that
// scrolls.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenChecksOverlapTest,
    testing::Values(OverlapCase{"PushedOverItsNeighbour", QRect(103, 20, 100, 44), false, "violations"},
                    OverlapCase{"SideBySide", QRect(126, 20, 100, 44), false, ""},
                    OverlapCase{"TouchingEdges", QRect(119, 20, 100, 44), false, ""},
                    OverlapCase{"FloatingOverAPageThatScrolls", QRect(60, 40, 100, 44), true, "exemptions"}),
    [](const testing::TestParamInfo<OverlapCase>& testInfo) { return std::string(testInfo.param.name); });

// A label's text lies inside the label's frame: a frame wider than its text covers nothing it does not draw.
TEST(ScreenChecksLabelOverlapTest, ALabelCoversOnlyWhereItsTextLies)
{
    QWidget page;
    page.resize(300, 100);
    AppStyle::setBackground(page, AppStyle::nightBackground());
    auto* sentence = new QLabel(QStringLiteral("Hi"), &page);
    AppStyle::setTextColor(*sentence, AppStyle::text());
    sentence->setGeometry(0, 20, 300, 44);
    sentence->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* button = new QPushButton(QStringLiteral("Skip"), &page);
    button->setGeometry(150, 20, 100, 44);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Grabs anew on each call, so a change made to the label between two calls shows in the
    // capture.
    const auto overlapsFound = [&] {
        const QImage capture = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const ScreenChecks::Result result = ScreenChecks::check(&page, capture, page.rect(), {});
        return std::ranges::count_if(result.violations, [](const auto& finding) { return finding.check == "overlap"; });
    };
    // The frames overlap from x 150 to 249, but "Hi" starts at the left edge and ends long before
    // the button.
    EXPECT_EQ(overlapsFound(), 0);
    // Centred in a frame 300 wide, the text straddles x 150, where the button begins. The frames
    // stay the same; only the place of the text changes.
    sentence->setAlignment(Qt::AlignCenter);
    EXPECT_EQ(overlapsFound(), 1) << "centred, the text runs under the button";
}

} // namespace
} // namespace ScreenChecksTests
