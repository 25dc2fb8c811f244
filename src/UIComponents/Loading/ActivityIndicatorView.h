/*
 * Pairs a child animation with the index of the brightest spoke, which the animation advances and
 * painting reads; the wheel stands still until startAnimating is called.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The spinning wheel of twelve fading spokes.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT

public:
    explicit ActivityIndicatorView(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    void setColor(const QColor& color);
    QSize sizeHint() const override { return {37, 37}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_rotation;
    QColor m_color = Qt::gray;
    int m_leadingSpoke = 0;
};
