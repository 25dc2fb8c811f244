#pragma once

#include <QImage>
#include <QString>

#include <expected>

namespace VideoThumbnail {

// The picture at time zero of a video file, turned as the video track asks to be shown. Decoded
// synchronously; the error describes why there is no picture.
std::expected<QImage, QString> firstFrame(const QString& path);

} // namespace VideoThumbnail
