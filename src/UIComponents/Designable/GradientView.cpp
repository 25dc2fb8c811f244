/*
 * Fills a rounded rectangle with a linear gradient described by the view's attributes. The setters
 * store a value and go through setNeedsLayout(), while updateGradient() gathers all values into
 * the GradientLayer snapshot that painting reads. That snapshot first appears on a resize or,
 * failing that, at the first paint; from then on each setter refreshes it at once. Points stay in
 * unit coordinates until painting, so the snapshot does not depend on the view's size.
 */
#include "UIComponents/Designable/GradientView.h"

#include "Extensions/UIKit/UIColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

std::vector<std::pair<double, QColor>> GradientLayer::stops() const
{
    std::vector<std::pair<double, QColor>> result;
    for (std::size_t index = 0; index < colors.size(); ++index) {
        // Three colours land at 0, 0.5 and 1; a single colour is put at 0 because the division
        // would otherwise be by zero.
        double position =
            colors.size() == 1 ? 0.0 : static_cast<double>(index) / static_cast<double>(colors.size() - 1);
        // A list of locations shorter than the colours overrides only the first stops: {0.2} with
        // three colours gives 0.2, 0.5 and 1. Surplus locations are ignored. Clamping matters
        // because QGradient rejects positions outside 0 to 1.
        if (locations && index < locations->size()) {
            position = std::clamp((*locations)[index], 0.0, 1.0);
        }
        result.emplace_back(position, colors[index]);
    }
    return result;
}

// Both colours start out equal, so the view looks flat until one of them is changed.
GradientView::GradientView(QWidget* parent)
    : QWidget(parent)
    , m_firstColor(UIColor::gray02())
    , m_secondColor(UIColor::gray02())
{
}

void GradientView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    setNeedsLayout();
}

void GradientView::setFirstColor(const QColor& color)
{
    m_firstColor = color;
    setNeedsLayout();
}

void GradientView::setSecondColor(const QColor& color)
{
    m_secondColor = color;
    setNeedsLayout();
}

void GradientView::setStartPoint(QPointF unitPoint)
{
    m_startPoint = unitPoint;
    setNeedsLayout();
}

void GradientView::setEndPoint(QPointF unitPoint)
{
    m_endPoint = unitPoint;
    setNeedsLayout();
}

void GradientView::setColors(std::optional<std::vector<QColor>> colors)
{
    m_colors = std::move(colors);
    setNeedsLayout();
}

void GradientView::setLocations(std::optional<std::vector<double>> locations)
{
    m_locations = std::move(locations);
    setNeedsLayout();
}

void GradientView::setNeedsLayout()
{
    // The next layout pass takes the attributes; a view already laid out takes them at once.
    if (m_gradientLayer) {
        updateGradient();
    }
    update();
}

void GradientView::updateGradient()
{
    m_gradientLayer = GradientLayer{
        .colors = m_colors.value_or(std::vector<QColor>{m_firstColor, m_secondColor}),
        .locations = m_locations,
        .startPoint = m_startPoint,
        .endPoint = m_endPoint,
        .cornerRadius = m_cornerRadius,
    };
}

void GradientView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGradient();
}

void GradientView::paintEvent(QPaintEvent*)
{
    if (!m_gradientLayer) {
        updateGradient();
    }
    const QRectF bounds = rect();
    // Maps (0, 0) to the top left and (1, 1) to the bottom right, so the gradient line stretches
    // with the view.
    const auto toView = [&](QPointF unit) {
        return QPointF(bounds.left() + unit.x() * bounds.width(), bounds.top() + unit.y() * bounds.height());
    };
    QLinearGradient gradient(toView(m_gradientLayer->startPoint), toView(m_gradientLayer->endPoint));
    for (const auto& [position, color] : m_gradientLayer->stops()) {
        gradient.setColorAt(position, color);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_gradientLayer->cornerRadius, m_gradientLayer->cornerRadius);
    painter.fillPath(shape, gradient);
}
