#pragma once

#include <QLabel>

// A one-line text that shrinks its font, down to a fraction of its size, to fit its width, and is cut at
// the end when even the smallest size does not fit.
class ShrinkingLabel final : public QLabel {
    Q_OBJECT

public:
    ShrinkingLabel(const QString& text, const QFont& font, double minimumScaleFactor, QWidget* parent = nullptr);

    const QString& fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString m_fullText;
    QFont m_font;
    double m_minimumScaleFactor;
};
