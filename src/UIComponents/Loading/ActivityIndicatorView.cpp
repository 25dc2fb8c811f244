/*
 * Animates a single number, the index of the leading spoke, and draws the whole wheel from it. A
 * looping animation steps the number and requests a repaint; painting then fades each spoke by how
 * far it trails the leader. A stopped wheel stays drawn where it last stood.
 */
#include "UIComponents/Loading/ActivityIndicatorView.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int spokeCount = 12;
constexpr int turnMs = 1000;
} // namespace

ActivityIndicatorView::ActivityIndicatorView(QWidget* parent)
    : QWidget(parent)
    , m_rotation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rotation->setStartValue(0);
    // Ends on 12 rather than 11: the modulo below turns 12 into 0, the start value, so the loop
    // closes without a jump.
    m_rotation->setEndValue(spokeCount);
    m_rotation->setDuration(turnMs);
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_leadingSpoke = value.toInt() % spokeCount;
        update();
    });
}

void ActivityIndicatorView::startAnimating()
{
    m_rotation->start();
}

void ActivityIndicatorView::stopAnimating()
{
    m_rotation->stop();
}

bool ActivityIndicatorView::isAnimating() const
{
    return m_rotation->state() == QAbstractAnimation::Running;
}

void ActivityIndicatorView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(m_color, side / 10, Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < spokeCount; ++spoke) {
        // Steps since this spoke led. Adding spokeCount keeps the dividend from going negative:
        // with leader 2, spoke 11 has age (2 - 11 + 12) % 12 = 3 and opacity 1 - 0.75 * 3 / 12 =
        // 0.8125.
        const int age = (m_leadingSpoke - spoke + spokeCount) % spokeCount;
        QColor color = m_color;
        color.setAlphaF(static_cast<float>(1.0 - 0.75 * age / spokeCount));
        pen.setColor(color);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -side / 4), QPointF(0, -side / 2 + side / 20));
        painter.rotate(360.0 / spokeCount);
    }
}
