/*
 * Each look is kept in the bar itself, as an optional background image per metric and an optional
 * shadow image, so the getters read the bar back and the setters overwrite it. An absent image
 * stands for the default look and an image without height for nothing drawn. The clear-background
 * setter and the single-image setters write the same slots, so the last call wins.
 */
#include "Extensions/UINavigationBar.h"

#include <cmath>

namespace UINavigationBar {

namespace {

bool isZeroHigh(const std::optional<QImage>& image)
{
    return image && image->height() == 0;
}

} // namespace

bool clearBackground(const NavigationBar& bar)
{
    return isZeroHigh(bar.backgroundImage(NavigationBar::Metrics::defaultMetrics)) &&
           isZeroHigh(bar.backgroundImage(NavigationBar::Metrics::compact)) && shadowHidden(bar) && bar.isTranslucent();
}

void setClearBackground(NavigationBar& bar, bool clear)
{
    // A default QImage is null and has height 0, so isZeroHigh recognises it later; std::nullopt
    // would read as not clear.
    const std::optional<QImage> background = clear ? std::optional(QImage()) : std::nullopt;
    bar.setBackgroundImage(background, NavigationBar::Metrics::defaultMetrics);
    bar.setBackgroundImage(background, NavigationBar::Metrics::compact);
    setShadowHidden(bar, clear);
}

std::optional<QImage> image(const NavigationBar& bar)
{
    return bar.backgroundImage(NavigationBar::Metrics::defaultMetrics);
}

void setImage(NavigationBar& bar, std::optional<QImage> image)
{
    bar.setBackgroundImage(std::move(image), NavigationBar::Metrics::defaultMetrics);
}

std::optional<QImage> imageCompact(const NavigationBar& bar)
{
    return bar.backgroundImage(NavigationBar::Metrics::compact);
}

void setImageCompact(NavigationBar& bar, std::optional<QImage> image)
{
    bar.setBackgroundImage(std::move(image), NavigationBar::Metrics::compact);
}

bool shadowHidden(const NavigationBar& bar)
{
    return isZeroHigh(bar.shadowImage());
}

void setShadowHidden(NavigationBar& bar, bool hidden)
{
    bar.setShadowImage(hidden ? std::optional(QImage()) : std::nullopt);
}

QColor colorShadowImage(const NavigationBar&)
{
    return Qt::white;
}

void setColorShadowImage(NavigationBar& bar, const QColor& color)
{
    const double ratio = bar.devicePixelRatioF();
    // Rounding up keeps at least one device pixel each way: ratio 1 gives 1 by 1, ratio 3 gives 3
    // by 2.
    QImage line(static_cast<int>(std::ceil(ratio)), static_cast<int>(std::ceil(0.5 * ratio)),
                QImage::Format_ARGB32_Premultiplied);
    line.setDevicePixelRatio(ratio);
    line.fill(color);
    bar.setShadowImage(line);
}

} // namespace UINavigationBar
