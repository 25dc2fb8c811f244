#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

// The bar over a navigation stack. It lies over the top of the screens, which extend under it, and draws
// nothing of its own: only a background image and a shadow image under its bottom edge when it has them,
// and the items (back button, title) its stack gives.
class NavigationBar final : public QWidget {
    Q_OBJECT

public:
    enum class Metrics { defaultMetrics, compact };
    static constexpr int height = 44;

    explicit NavigationBar(QWidget* parent = nullptr);

    // The background image for the bar metrics; none draws no background, an empty image neither.
    std::optional<QImage> backgroundImage(Metrics metrics) const;
    void setBackgroundImage(std::optional<QImage> image, Metrics metrics);
    // The line under the bar; none is the default line, which the bar over a screen's top does not draw.
    std::optional<QImage> shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::optional<QImage> image);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QImage> m_defaultImage;
    std::optional<QImage> m_compactImage;
    std::optional<QImage> m_shadowImage;
    bool m_translucent = true;
};
