/*
 * Tries font sizes from large to small until the full text fits the label, and cuts the text only
 * when the smallest size is still too large. fit() runs again after a change of text, line limit
 * or size. It starts each time from m_fullText and m_font, which it leaves untouched, so a label
 * that grows gets its larger font and whole text back.
 */
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QFontMetricsF>
#include <QTextLayout>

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

void ShrinkingLabel::setFullText(const QString& text)
{
    m_fullText = text;
    fit();
}

void ShrinkingLabel::setMaximumLines(int lines)
{
    m_maximumLines = std::max(1, lines);
    setWordWrap(m_maximumLines > 1);
    fit();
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

QStringList ShrinkingLabel::wrapped(const QFont& font, double width) const
{
    QTextLayout layout(m_fullText, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line's length is known only once its width is set, so this comes before reading it.
        line.setLineWidth(width);
        lines.append(m_fullText.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

void ShrinkingLabel::fit()
{
    const double available = contentsRect().width();
    // The app's faces are sized in pixels (points on the phone); others keep their point size.
    const bool inPixels = m_font.pixelSize() > 0;
    const double fullSize = inPixels ? m_font.pixelSize() : m_font.pointSizeF();
    QFont font = m_font;
    auto resize = [&](double size) {
        if (inPixels) {
            // Pixel sizes are whole numbers, so neighbouring half steps can give the same font: 20
            // and 19.5 both become 20.
            font.setPixelSize(std::max(1, static_cast<int>(std::round(size))));
        } else {
            font.setPointSizeF(size);
        }
    };
    // Half steps from the full size down to the smallest allowed.
    for (double size = fullSize; size >= fullSize * m_minimumScaleFactor - 1e-9; size -= 0.5) {
        // From 20 with a factor of 0.8 the steps run 20, 19.5 and so on to 16; the 1e-9 keeps
        // rounding errors from dropping that last step.
        resize(size);
        const bool fits = m_maximumLines == 1 ? QFontMetricsF(font).horizontalAdvance(m_fullText) <= available
                                              : wrapped(font, available).size() <= m_maximumLines;
        if (fits) {
            setFont(font);
            setText(m_fullText);
            return;
        }
    }
    // The steps can miss the exact minimum: 17 points at 0.9 stop at 15.5, while the cut text uses
    // 15.3.
    resize(fullSize * m_minimumScaleFactor);
    setFont(font);
    // The lines that fit stay whole; the rest of the text is cut into the last one.
    QStringList lines = m_maximumLines == 1 ? QStringList{m_fullText} : wrapped(font, available);
    QStringList shown = lines.mid(0, m_maximumLines - 1);
    for (QString& line : shown) {
        line = line.trimmed();
    }
    // The pieces are consecutive slices of the text, so joining them without a separator restores
    // it. With a limit of one line, shown is still empty and this is the whole text.
    const QString rest = lines.mid(m_maximumLines - 1).join(QString());
    shown.append(QFontMetricsF(font).elidedText(rest.trimmed(), Qt::ElideRight, available));
    setText(shown.join(QLatin1Char('\n')));
}
