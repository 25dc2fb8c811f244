/*
 * Checks how the styled views and the layer style turn their settings into geometry and pixels.
 * Corner radii follow from a view's height, insets from the text's own size hint, and gradient
 * stops from the number of colours. Clipping and corner shapes are probed at points close to the
 * corners, where a rounded outline and a square one give different answers. Each test builds its
 * own views and shares no state with the others.
 */
#include "Extensions/UIKit/UIColor.h"
#include "UIComponents/Designable/GradientView.h"
#include "UIComponents/Designable/LayerStyle.h"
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
    // A hidden widget may hold back its resize event until it is shown, so the image is shown
    // before its radius is read: 80 / 2 = 40. The label below has to give 15 without being shown.
    image.show();
    EXPECT_EQ(image.cornerRadius(), 40);
    EXPECT_EQ(image.borderColor(), QColor(Qt::red));

    QvLabel label;
    label.setRounded(true);
    label.resize(100, 30);
    EXPECT_EQ(label.cornerRadius(), 15);
}

TEST(DesignableViewsTest, ARoundedLabelClipsItsContentToItsCapsule)
{
    // The unrounded round is the control: it proves that the content does reach the corners when
    // nothing clips it.
    for (const bool rounded : {false, true}) {
        QvLabel label;
        QPixmap content(100, 30);
        content.fill(Qt::black);
        label.setPixmap(content);
        label.setScaledContents(true);
        label.setRounded(rounded);
        label.resize(100, 30);
        const QImage drawn = label.grab().toImage();

        // The centre is black in both rounds. With radius 15, the pixel at (1, 1) lies about 19.8
        // from the arc's centre at (15, 15), so only a rounded label leaves it out.
        EXPECT_EQ(drawn.pixelColor(50, 15), QColor(Qt::black));
        // Outside the capsule's corners nothing of the label's content is left.
        EXPECT_EQ(drawn.pixelColor(1, 1) == QColor(Qt::black), !rounded) << rounded;
        EXPECT_EQ(drawn.pixelColor(98, 28) == QColor(Qt::black), !rounded) << rounded;
    }
}

TEST(DesignableViewsTest, ALayerRoundsOnlyTheCornersItIsGiven)
{
    const QRectF bounds(0, 0, 100, 50);
    // The flags run in the order of nearCorners, and true means the corner stays square, so its
    // probe point lies inside the shape.
    const std::vector<std::pair<LayerCorners, std::array<bool, 4>>> table{
        {allLayerCorners, {false, false, false, false}},
        {topLayerCorners, {false, false, true, true}},
        {static_cast<unsigned>(LayerCorner::bottomRight), {true, true, true, false}},
    };
    for (const auto& [corners, squareCorners] : table) {
        LayerStyle style;
        style.cornerRadius = 12;
        style.roundedCorners = corners;
        const QPainterPath shape = style.shape(bounds);
        // Just inside each corner, which a rounded corner leaves out: top left, top right, bottom left,
        // bottom right.
        const std::array<QPointF, 4> nearCorners{QPointF(1, 1), QPointF(99, 1), QPointF(1, 49), QPointF(99, 49)};
        // With radius 12 the point (1, 1) is about 15.6 away from the arc's centre at (12, 12),
        // hence outside a rounded corner but inside a square one.
        for (std::size_t corner = 0; corner < nearCorners.size(); ++corner) {
            EXPECT_EQ(shape.contains(nearCorners[corner]), squareCorners[corner]) << corners << " corner " << corner;
        }
        EXPECT_TRUE(shape.contains(QPointF(50, 25)));
        EXPECT_EQ(shape.boundingRect(), bounds);
    }
}

TEST(DesignableViewsTest, LabelInsetsGrowItsSizeHint)
{
    QLabel plain(QStringLiteral("Boy or girl?"));
    QvLabel inset;
    inset.setText(plain.text());
    // The outer values are vertical and horizontal in turn: 8 + 8 adds 16 to the height, 12 + 12
    // adds 24 to the width.
    inset.setInsets(8, 12, 8, 12);
    EXPECT_EQ(inset.sizeHint(), plain.sizeHint() + QSize(24, 16));
}

TEST(DesignableViewsTest, GradientDefaultsToGray02DownwardsAndListsSpreadEvenly)
{
    GradientView view;
    view.resize(100, 100);
    view.show();
    // The layer is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(view.gradientLayer().has_value());
    const GradientLayer& layer = *view.gradientLayer();
    EXPECT_EQ(layer.startPoint, QPointF(0, 0));
    EXPECT_EQ(layer.endPoint, QPointF(0, 1));
    EXPECT_EQ(layer.stops(), (std::vector<std::pair<double, QColor>>{{0, UIColor::gray02()}, {1, UIColor::gray02()}}));

    // Three colours are spread over equal steps from 0 to 1, which puts the middle one at 0.5.
    view.setColors(std::vector<QColor>{Qt::red, Qt::green, Qt::blue});
    EXPECT_EQ(view.gradientLayer()->stops(),
              (std::vector<std::pair<double, QColor>>{{0, Qt::red}, {0.5, Qt::green}, {1, Qt::blue}}));
}

} // namespace
} // namespace DesignableViewsTests
