#pragma once

#include <QImage>
#include <QString>

#include <vector>

// The local backend's themed picture: the inputs side by side, tinted in the theme's colour, framed, with
// the theme's title underneath.
namespace ThemedTreatment {

constexpr int outputSide = 720;

QImage render(const QString& themeId, const QString& title, const std::vector<QImage>& inputs);

} // namespace ThemedTreatment
