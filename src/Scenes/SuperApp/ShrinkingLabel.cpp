#include "Scenes/SuperApp/ShrinkingLabel.h"

#include <QFontMetricsF>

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
    const double fullSize = m_font.pointSizeF();
    QFont font = m_font;
    // Half-point steps from the full size down to the smallest allowed.
    for (double size = fullSize; size >= fullSize * m_minimumScaleFactor - 1e-9; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(m_fullText) <= available) {
            setFont(font);
            setText(m_fullText);
            return;
        }
    }
    font.setPointSizeF(fullSize * m_minimumScaleFactor);
    setFont(font);
    setText(QFontMetricsF(font).elidedText(m_fullText, Qt::ElideRight, available));
}
