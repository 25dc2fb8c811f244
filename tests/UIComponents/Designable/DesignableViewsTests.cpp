#include "Extensions/UIKit/UIColor.h"
#include "UIComponents/Designable/GradientView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Designable/QvLabel.h"

#include <gtest/gtest.h>

namespace DesignableViewsTests {
namespace {

TEST(DesignableViewsTest, RoundViewsTakeHalfTheirHeightAsCornerRadius)
{
    RoundedImageView image;
    image.setBorderWidth(2);
    image.setBorderColor(Qt::red);
    image.resize(120, 80);
    image.show();
    EXPECT_EQ(image.cornerRadius(), 40);
    EXPECT_EQ(image.borderColor(), QColor(Qt::red));

    QvLabel label;
    label.setRounded(true);
    label.resize(100, 30);
    EXPECT_EQ(label.cornerRadius(), 15);
}

TEST(DesignableViewsTest, LabelInsetsGrowItsSizeHint)
{
    QLabel plain(QStringLiteral("Boy or girl?"));
    QvLabel inset;
    inset.setText(plain.text());
    inset.setInsets(8, 12, 8, 12);
    EXPECT_EQ(inset.sizeHint(), plain.sizeHint() + QSize(24, 16));
}

TEST(DesignableViewsTest, GradientDefaultsToGray02DownwardsAndListsSpreadEvenly)
{
    GradientView view;
    view.resize(100, 100);
    view.show();
    ASSERT_TRUE(view.gradientLayer().has_value());
    const GradientLayer& layer = *view.gradientLayer();
    EXPECT_EQ(layer.startPoint, QPointF(0, 0));
    EXPECT_EQ(layer.endPoint, QPointF(0, 1));
    EXPECT_EQ(layer.stops(), (std::vector<std::pair<double, QColor>>{{0, UIColor::gray02()}, {1, UIColor::gray02()}}));

    view.setColors(std::vector<QColor>{Qt::red, Qt::green, Qt::blue});
    EXPECT_EQ(view.gradientLayer()->stops(),
              (std::vector<std::pair<double, QColor>>{{0, Qt::red}, {0.5, Qt::green}, {1, Qt::blue}}));
}

} // namespace
} // namespace DesignableViewsTests
