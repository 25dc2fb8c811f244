#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

// The gradient a GradientView draws, taken from its attributes on every layout.
struct GradientLayer {
    std::vector<QColor> colors;
    // None spreads the colours evenly.
    std::optional<std::vector<double>> locations;
    QPointF startPoint;
    QPointF endPoint;
    double cornerRadius = 0.0;

    // The stops actually drawn, in unit positions.
    std::vector<std::pair<double, QColor>> stops() const;
};

// A view filled with a linear gradient between two colours (or a list of colours) along a line given in
// unit coordinates of the view.
class GradientView : public QWidget {
    Q_OBJECT

public:
    explicit GradientView(QWidget* parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QColor firstColor() const { return m_firstColor; }
    void setFirstColor(const QColor& color);
    QColor secondColor() const { return m_secondColor; }
    void setSecondColor(const QColor& color);
    void setStartPoint(QPointF unitPoint);
    void setEndPoint(QPointF unitPoint);
    // Replaces the two colours when set.
    void setColors(std::optional<std::vector<QColor>> colors);
    void setLocations(std::optional<std::vector<double>> locations);

    // Taken at the last layout; none before the first.
    const std::optional<GradientLayer>& gradientLayer() const { return m_gradientLayer; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setNeedsLayout();
    void updateGradient();

    double m_cornerRadius = 0.0;
    QColor m_firstColor;
    QColor m_secondColor;
    QPointF m_startPoint{0, 0};
    QPointF m_endPoint{0, 1};
    std::optional<std::vector<QColor>> m_colors;
    std::optional<std::vector<double>> m_locations;
    std::optional<GradientLayer> m_gradientLayer;
};
