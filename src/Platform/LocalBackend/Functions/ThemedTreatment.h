#pragma once

#include "Platform/LocalBackend/Functions/FaceFit.h"

#include <QImage>
#include <QString>

#include <expected>
#include <vector>

// The local backend's themed picture: the theme's own scene (the royal portrait's crowns and robes, the
// space helmet, the garden, the pets and so on), with the inputs' heads cut out along their faces,
// colour-matched to one another and to the scene's light, set into it. An input without a face (a pet)
// shows as a round cut of its centre. The theme's title runs along the bottom.
namespace ThemedTreatment {

constexpr int outputSide = 720;

// An error only when the faces' landmarks cannot be fitted at all.
std::expected<QImage, AnyError> render(const QString& themeId, const QString& title, const std::vector<QImage>& inputs,
                                       const FaceTools& tools);

} // namespace ThemedTreatment
