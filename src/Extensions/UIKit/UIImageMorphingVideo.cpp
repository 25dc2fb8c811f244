/*
 * Passes the request to a writer built for this call alone, with no cancel flag, so the caller
 * cannot stop it.
 */
#include "Extensions/UIKit/UIImageMorphingVideo.h"

#include "Extensions/UIKit/MorphingVideoWriter.h"

namespace UIImage {

std::optional<QUrl> generateMorphingVideo(const QString& fileName, const std::vector<Image>& images,
                                          const std::optional<Image>& watermark, double duration)
{
    return MorphingVideoWriter::makeDefault().write(fileName, images, watermark, duration);
}

} // namespace UIImage
