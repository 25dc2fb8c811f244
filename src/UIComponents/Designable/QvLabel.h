#pragma once

#include <QLabel>

// A label with insets around its text (they count in its size hint and in where the text wraps), and
// optionally a capsule shape: its background and its text are then clipped to a corner radius of half its
// height.
class QvLabel : public QLabel {
    Q_OBJECT

public:
    explicit QvLabel(QWidget* parent = nullptr);

    void setInsets(double top, double left, double bottom, double right);
    bool isRounded() const { return m_isRounded; }
    void setRounded(bool rounded);
    // 0 unless rounded.
    double cornerRadius() const;
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isRounded = false;
    QColor m_backgroundColor = Qt::transparent;
};

// A label whose text starts at its top instead of being centred vertically.
class TopAlignedLabel : public QLabel {
    Q_OBJECT

public:
    explicit TopAlignedLabel(QWidget* parent = nullptr);
    // The horizontal part of the alignment; the text always starts at the top.
    void setHorizontalAlignment(Qt::Alignment alignment);
};
