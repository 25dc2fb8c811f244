#pragma once

#include "Models/CharacterType.h"
#include "Models/ThemeBuilder.h"
#include "Models/UploadCharacterResponse.h"

#include <QString>

#include <functional>
#include <optional>

// The upload step of a themed generation: each slot whose picture is held in memory is scaled to at most
// 520 points, re-compressed as JPEG towards 200 KB and uploaded under its input's character type, one
// after the other; its address then takes the place of the picture in the builder. A slot that already
// has an address is never uploaded again.
namespace ThemeInputsUpload {

constexpr double maxSidePoints = 520;
constexpr int targetKilobytes = 200;

// The builder shared by the screens as it is now; null once it is gone. Nothing is written into a builder
// that is gone or was made for another theme since the run started.
using BuilderAccess = std::function<ThemeBuilder*()>;
using UploadCompletion = std::function<void(std::optional<UploadCharacterResponse>)>;
using Uploader = std::function<void(const QString& base64Image, CharacterType type, UploadCompletion completion)>;

// Walks the slots as they stand when it starts; `done` runs once every upload has answered.
void run(BuilderAccess builder, Uploader upload, std::function<void()> done);

} // namespace ThemeInputsUpload
