#pragma once

#include "UIComponents/Framework/NavigationBar.h"

#include <QColor>
#include <QImage>

#include <optional>

// Bar looks that a screen sets on its navigation bar by property: a clear background, background images
// for both bar metrics, a hidden shadow line and a shadow line of one colour.
namespace UINavigationBar {

// True exactly when both background images are present and 0 points high, the shadow is hidden and the bar
// is translucent. Setting true makes both background images empty and hides the shadow; false removes
// both background images and shows the default shadow again. Translucency is left as it is.
bool clearBackground(const NavigationBar& bar);
void setClearBackground(NavigationBar& bar, bool clear);

std::optional<QImage> image(const NavigationBar& bar);
void setImage(NavigationBar& bar, std::optional<QImage> image);
std::optional<QImage> imageCompact(const NavigationBar& bar);
void setImageCompact(NavigationBar& bar, std::optional<QImage> image);

// True exactly when the bar has a shadow image 0 points high. Setting true gives it an empty shadow image;
// false removes the shadow image, so the default line returns.
bool shadowHidden(const NavigationBar& bar);
void setShadowHidden(NavigationBar& bar, bool hidden);

// Always reads white. Setting draws a line 1 by 0.5 points in the colour, at the bar's pixel ratio, and
// makes it the shadow image.
QColor colorShadowImage(const NavigationBar& bar);
void setColorShadowImage(NavigationBar& bar, const QColor& color);

} // namespace UINavigationBar
