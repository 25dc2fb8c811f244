#pragma once

#include <QColor>
#include <QWidget>

// One tag: its text in a filled, outlined rounded rectangle. The text takes the widget's font. The outline
// straddles the tag's edge, so the view reaches past the tag by half the line on every side and the
// whole line shows.
class TagView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int verticalPadding = 5;
    static constexpr int horizontalPadding = 10;

    TagView(QString tag, QColor textColor, QColor foregroundColor, double borderWidth, QColor borderColor,
            double cornerRadius, QWidget* parent = nullptr);

    // How far the view reaches past the tag's own frame for an outline of `borderWidth`.
    static int outlineOverhang(double borderWidth);

    const QString& tag() const { return m_tag; }
    // The tag's own frame in its parent's coordinates, without the outline's outer half.
    QRect tagFrame() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_tag;
    QColor m_textColor;
    QColor m_foregroundColor;
    double m_borderWidth;
    QColor m_borderColor;
    double m_cornerRadius;
};
