/*
 * Clicks through the gender switch and checks which gender reaches the delegate and where the
 * highlight ends up. The first test runs once per row of the table at the end, so another gender
 * pairing is one more row there. Views are sized and shown before the clicks because the expected
 * positions are compared with laid-out button widths. After a click the highlight is waited for,
 * while after a resize it must be in place once pending events have run.
 */
#include "Scenes/GenderSwitch/GenderSwitchViewController.h"

#include <QTest>

#include <gtest/gtest.h>

namespace GenderSwitchViewControllerTests {
namespace {

// Keeps choices in order and with repeats, so two clicks on one button can be told from one.
class RecordingDelegate final : public GenderSwitchDelegate {
public:
    void genderSwitch(Gender didSelect) override { chosen.push_back(didSelect); }
    std::vector<Gender> chosen;
};

struct SwitchCase {
    Gender defaultGender;
    Gender opposite;
    QString leftTitle;
    QString rightTitle;
};

class GenderSwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(GenderSwitchTest, OffersTheBabysGenderOnTheLeftAndItsOppositeOnTheRight)
{
    const SwitchCase& row = GetParam();
    GenderSwitchViewController controller;
    RecordingDelegate delegate;
    controller.setDelegate(&delegate);
    controller.view()->resize(200, 40);
    controller.view()->show();
    controller.setDefaultGender(row.defaultGender);

    EXPECT_EQ(controller.leftButton()->text(), row.leftTitle);
    EXPECT_EQ(controller.rightButton()->text(), row.rightTitle);

    QTest::mouseClick(controller.rightButton(), Qt::LeftButton);
    // Read straight after the click: the offset already holds its target, the left button's width
    // for the right side and 0 for the left.
    EXPECT_EQ(controller.leftSelectedConstraint(), controller.leftButton()->width());
    QTest::mouseClick(controller.leftButton(), Qt::LeftButton);
    QTest::mouseClick(controller.leftButton(), Qt::LeftButton);

    // For the boy row, clicking right, left, left gives girl, boy, boy. A click on the chosen
    // button is reported again, and setting the default gender reports nothing.
    EXPECT_EQ(delegate.chosen, (std::vector{row.opposite, row.defaultGender, row.defaultGender}));
    EXPECT_EQ(controller.leftSelectedConstraint(), 0);
}

// The sharing screen's row gives the switch less width when the family button's title is long: the
// highlight stays under the chosen button whatever width the switch is given after the choice.
TEST(GenderSwitchHighlightTest, StaysUnderTheChosenButtonWhenTheSwitchIsResized)
{
    GenderSwitchViewController controller;
    controller.view()->resize(200, 44);
    controller.view()->show();
    QTest::mouseClick(controller.rightButton(), Qt::LeftButton);
    const auto highlightCovers = [&](const HapticButton* button) {
        return controller.movingView()->geometry() == button->geometry();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return highlightCovers(controller.rightButton()); }));

    for (const int width : {170, 240, 200}) {
        controller.view()->resize(width, 44);
        QCoreApplication::processEvents();
        EXPECT_TRUE(highlightCovers(controller.rightButton()))
            << width << ": the highlight at " << controller.movingView()->x() << ", the right button at "
            << controller.rightButton()->x();
    }
    QTest::mouseClick(controller.leftButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return highlightCovers(controller.leftButton()); }));
    controller.view()->resize(170, 44);
    QCoreApplication::processEvents();
    EXPECT_TRUE(highlightCovers(controller.leftButton()));
}

// Google Test needs unique parameter names, so two rows may not share a default gender.
INSTANTIATE_TEST_SUITE_P(Genders, GenderSwitchTest,
                         testing::Values(SwitchCase{Gender::boy, Gender::girl, "Boy", "Girl"},
                                         SwitchCase{Gender::girl, Gender::boy, "Girl", "Boy"},
                                         SwitchCase{Gender::boyandfamily, Gender::girlandfamily, "Boy & family",
                                                    "Girl & family"}),
                         [](const auto& testInfo) { return rawValue(testInfo.param.defaultGender).toStdString(); });

} // namespace
} // namespace GenderSwitchViewControllerTests
