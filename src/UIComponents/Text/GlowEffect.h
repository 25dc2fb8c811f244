#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>

#include <array>

// The pink glow of the themed screens' titles: five shadows of one colour without offset, each blurred
// more and fainter than the one before and cast by the text together with the shadows already on it.
class GlowEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    struct Shadow {
        double opacity;
        int blurRadius; // points
    };
    static constexpr std::array<Shadow, 5> shadows{{{0.8, 0}, {0.6, 4}, {0.4, 8}, {0.3, 12}, {0.2, 16}}};
    // How far the glow reaches beyond the text: every shadow widens what the next one blurs.
    static constexpr int reach = 0 + 4 + 8 + 12 + 16;

    explicit GlowEffect(QColor color, QObject* parent = nullptr);

    // The picture with the glow under it; the picture should have `reach` clear pixels around its content.
    static QImage glowing(const QImage& picture, QColor color);

    QRectF boundingRectFor(const QRectF& sourceRect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QColor m_color;
};

namespace Text {

// Applies the glow to a text view (or any view drawing text); the view takes ownership of the effect.
void glow(QWidget* view, QColor color);

} // namespace Text
