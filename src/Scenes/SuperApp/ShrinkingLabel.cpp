#include "Scenes/SuperApp/ShrinkingLabel.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

ShrinkingLabel::ShrinkingLabel(const QString& text, const QFont& font, double minimumScaleFactor, QWidget* parent)
    : QLabel(text, parent)
    , m_fullText(text)
    , m_font(font)
    , m_minimumScaleFactor(minimumScaleFactor)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAlignment(Qt::AlignCenter);
}

QSize ShrinkingLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()}; // the text shrinks or is cut instead of widening the view
}

void ShrinkingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ShrinkingLabel::fit()
{
    const double available = contentsRect().width();
    // A font sized in pixels has no point size (-1): it shrinks in pixels.
    const bool inPixels = m_font.pointSizeF() <= 0;
    const double fullSize = inPixels ? m_font.pixelSize() : m_font.pointSizeF();
    const auto sized = [this, inPixels](double size) {
        QFont font = m_font;
        if (inPixels) {
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
        } else {
            font.setPointSizeF(size);
        }
        return font;
    };
    // Half-point steps from the full size down to the smallest allowed.
    for (double size = fullSize; size >= fullSize * m_minimumScaleFactor - 1e-9; size -= 0.5) {
        if (const QFont font = sized(size); QFontMetricsF(font).horizontalAdvance(m_fullText) <= available) {
            setFont(font);
            setText(m_fullText);
            return;
        }
    }
    const QFont font = sized(fullSize * m_minimumScaleFactor);
    setFont(font);
    setText(QFontMetricsF(font).elidedText(m_fullText, Qt::ElideRight, available));
}
