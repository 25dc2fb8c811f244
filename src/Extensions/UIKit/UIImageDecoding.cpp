#include "Extensions/UIKit/UIImageDecoding.h"

#include "Extensions/UIKit/UIImagePreparation.h"

#include <QFile>

namespace UIImage {

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Image uprightFromFile(const QString& path)
{
    return fixedOrientation(Image::decode(fileContents(path)));
}

Image uprightFromBase64(const QString& text)
{
    if (text.isEmpty()) {
        return {};
    }
    const auto bytes = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? fixedOrientation(Image::decode(*bytes)) : Image();
}

} // namespace UIImage
