/*
 * Glows a white square and checks three pixels: the centre stays white, the halo takes the glow
 * colour, and the corner stays transparent.
 */
#include "UIComponents/Text/GlowEffect.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace GlowEffectTests {
namespace {

TEST(TextGlowTest, SpreadsTheColourAroundTheTextAndKeepsTheTextOnTop)
{
    // The 10-pixel square gets a margin of reach on each side.
    const int side = 2 * GlowEffect::reach + 10;
    QImage text(side, side, QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    // The temporary painter ends with this statement, before the image is read.
    QPainter(&text).fillRect(QRect(GlowEffect::reach, GlowEffect::reach, 10, 10), Qt::white);

    const QImage glowing = GlowEffect::glowing(text, QColor(227, 12, 128));
    EXPECT_EQ(glowing.pixelColor(side / 2, side / 2), QColor(Qt::white));
    const QColor halo = glowing.pixelColor(GlowEffect::reach - 6, side / 2);
    EXPECT_GT(halo.alpha(), 0) << "the blurred shadows reach beyond the text";
    EXPECT_GT(halo.red(), halo.green());
    EXPECT_EQ(glowing.pixelColor(0, 0).alpha(), 0);
}

} // namespace
} // namespace GlowEffectTests
