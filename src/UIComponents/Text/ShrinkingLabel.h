#pragma once

#include <QLabel>

// A text of at most a given number of lines (one unless told) that shrinks its font, down to a fraction
// of its size, to fit its width; when even the smallest size does not fit, its last line ends with an
// ellipsis. The text is shown as written, never as markup.
class ShrinkingLabel final : public QLabel {
    Q_OBJECT

public:
    ShrinkingLabel(const QString& text, const QFont& font, double minimumScaleFactor, QWidget* parent = nullptr);

    const QString& fullText() const { return m_fullText; }
    void setFullText(const QString& text);
    void setMaximumLines(int lines);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    // The lines `font` breaks the text into at `width`.
    QStringList wrapped(const QFont& font, double width) const;

    QString m_fullText;
    QFont m_font;
    double m_minimumScaleFactor;
    int m_maximumLines = 1;
};
