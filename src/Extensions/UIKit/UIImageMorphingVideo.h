#pragma once

#include "Platform/Foundation/Image.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace UIImage {

// Writes "<fileName>.mp4" into the documents folder: 512 x 512, 60 frames per second, H.264, the pictures
// cross-fading into one another in order over `duration` seconds, with the watermark in the upper right
// when given. Blocks until the file is complete, so it is called off the main queue. None when the video
// could not be written completely, the name is not one plain file name or there is no picture.
std::optional<QUrl> generateMorphingVideo(const QString& fileName, const std::vector<Image>& images,
                                          const std::optional<Image>& watermark, double duration);

} // namespace UIImage
