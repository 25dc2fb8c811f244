#pragma once

#include <QFont>
#include <QPainter>
#include <QSizeF>
#include <QWidget>

// The "Made with" badge: "Made with", the logo and "Corvel" in white on a dark capsule, on one line.
class WatermarkView final : public QWidget {
    Q_OBJECT

public:
    // The badge's measures in points: the small one over pictures, the enlarged one of the share card.
    struct Sizes {
        double madeWithPoints;
        QSizeF logo;
        double productPoints;
        double horizontalPadding;
        double verticalPadding;

        static Sizes standard() { return {14, {11, 14}, 17, 8, 3}; }
        static Sizes card() { return {55, {44, 53}, 68, 32, 11}; }
    };

    static constexpr double spacing = 8;

    explicit WatermarkView(QWidget* parent = nullptr);
    explicit WatermarkView(Sizes sizes, QWidget* parent = nullptr);

    // The capsule's size for the measures: the content's size plus the padding.
    static QSizeF badgeSize(const Sizes& sizes);
    // Draws the badge with its top-left corner at `origin`.
    static void paintBadge(QPainter& painter, const QPointF& origin, const Sizes& sizes);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Sizes m_sizes;
};
