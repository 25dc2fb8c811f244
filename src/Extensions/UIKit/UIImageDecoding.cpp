/*
 * Decodes stored pictures and turns them upright. The file and base64 entry points only obtain
 * bytes and pass them on to one shared decoding step.
 */
#include "Extensions/UIKit/UIImageDecoding.h"

#include "Extensions/UIKit/UIImagePreparation.h"

#include <QFile>

#include <algorithm>

namespace UIImage {

Image uprightFilling(const QByteArray& bytes, int fillSide)
{
    // Without a fill side the size stays invalid, which selects the whole decode below, as does an
    // unreadable size.
    const QSize stored = fillSide > 0 ? Image::declaredSize(bytes) : QSize();
    // A shorter side already within the limit is never enlarged. Otherwise 4000 x 3000 with a side
    // of 300 is decoded at 400 x 300.
    if (!stored.isValid() || std::min(stored.width(), stored.height()) <= fillSide) {
        return fixedOrientation(Image::decode(bytes));
    }
    // The filled square does not care which way the picture is turned: its shorter side becomes the square's.
    return fixedOrientation(
        Image::decodePart(bytes, QRect(), stored.scaled(fillSide, fillSide, Qt::KeepAspectRatioByExpanding)));
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Image uprightFromFile(const QString& path, int fillSide)
{
    return uprightFilling(fileContents(path), fillSide);
}

Image uprightFromBase64(const QString& text, int fillSide)
{
    if (text.isEmpty()) {
        return {};
    }
    // `toLatin1` turns characters it cannot represent into "?", which is outside the base64
    // alphabet, so they are rejected too.
    const auto bytes = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? uprightFilling(*bytes, fillSide) : Image();
}

} // namespace UIImage
