/*
 * Paints the backdrop itself and leaves the animation and the text to two child widgets. The
 * constructor fills the text column once; neither child sits in a layout of the page, so
 * resizeEvent is what places them, with the texts covering the whole page.
 */
#include "Scenes/SuperApp/Generating/GeneratingView.h"

#include "Extensions/UIApplication.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Lottie/LottieView.h"
#include "UIComponents/Style/ThemeStyle.h"
#include "UIComponents/Styles/LinearGradient.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int textsBottomAboveSafeArea = 120;
} // namespace

GeneratingView::GeneratingView(QWidget* parent)
    : QWidget(parent)
    , m_loader(new LottieView(AnimationQuark::circleLoader, this))
    , m_texts(new QWidget(this))
{
    auto* column = new QVBoxLayout(m_texts);
    // Padded 20 inside the safe area, the lines 100 above that: 120 points above the safe area's bottom edge.
    column->setContentsMargins(20, UIApplication::topSafeAreaInset() + 20, 20,
                               AppStyle::safeAreaBottomInset + textsBottomAboveSafeArea);
    // The stretch takes up the spare height above the lines and so pushes them down to the bottom
    // margin.
    column->addStretch();
    const auto addLine = [&](const QString& key, const QString& weight, double pointSize) {
        auto* line = new ShrinkingLabel(localized(key), ThemeStyle::fredoka(weight, pointSize), 0.6, m_texts);
        AppStyle::setTextColor(*line, AppStyle::text());
        column->addWidget(line);
    };
    addLine(QStringLiteral("Creation in progress"), QStringLiteral("Semibold"), 24);
    addLine(QStringLiteral("This could take a moment..."), QStringLiteral("Regular"), 18);
}

void GeneratingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeStyle::background());
    // Painted second, because the plain fill would otherwise go over the gradient.
    QLinearGradient gradient = LinearGradient::style(GradientStyle::background);
    painter.fillRect(rect(), gradient);
}

// On a page 390 wide the loader starts at (390 - 812) / 2 = -211, so 211 points are cut off on
// either side.
void GeneratingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Wider than the screen, centred: what lies outside is not seen.
    m_loader->setGeometry((width() - animationSide) / 2, (height() - animationSide) / 2, animationSide, animationSide);
    m_texts->setGeometry(rect());
    // The two children overlap, so the texts are kept above the animation.
    m_texts->raise();
}
