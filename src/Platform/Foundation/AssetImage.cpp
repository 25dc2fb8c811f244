#include "Platform/Foundation/AssetImage.h"

#include "Platform/Foundation/Resources.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>

namespace AssetCatalog {

namespace {

AssetImage load(const QString& pathWithoutExtension)
{
    for (const char* extension : {".svg", ".png"}) {
        const QString path = Resources::path(pathWithoutExtension + QLatin1String(extension));
        if (!QFile::exists(path)) {
            continue;
        }
        QImageReader reader(path);
        if (reader.size().isValid()) {
            // Drawn at twice its point size, so it stays sharp on dense screens.
            reader.setScaledSize(reader.size() * imageScale);
        }
        const QImage bitmap = reader.read();
        return bitmap.isNull() ? AssetImage{} : AssetImage{Image(bitmap, ImageOrientation::up, imageScale)};
    }
    return {};
}

// Each asset is read and rendered once for the process; every later ask shares its pixels. A screen that
// builds many views of the same art (a row per stored baby) would otherwise decode it for each of them.
AssetImage rendered(const QString& pathWithoutExtension)
{
    static QMutex mutex;
    static QHash<QString, AssetImage> renderedAssets;
    // Held while rendering, so that two threads asking for the same asset at once render it once.
    const QMutexLocker lock(&mutex);
    if (const auto found = renderedAssets.constFind(pathWithoutExtension); found != renderedAssets.cend()) {
        return *found;
    }
    AssetImage image = load(pathWithoutExtension);
    renderedAssets.insert(pathWithoutExtension, image);
    return image;
}

} // namespace

AssetImage named(const QString& name)
{
    return rendered(QStringLiteral("Images/") + name);
}

AssetImage systemSymbol(const QString& name)
{
    return rendered(QStringLiteral("Images/Symbols/") + name);
}

AssetImage templateImage(const AssetImage& image)
{
    if (image.isEmpty()) {
        return {};
    }
    QImage shape = image.image.bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), Qt::black);
    painter.end();
    return {Image(shape, image.image.orientation(), image.image.scale()), ImageRenderingMode::alwaysTemplate};
}

std::optional<QColor> color(const QString& name)
{
    const QJsonObject components =
        QJsonDocument::fromJson(Resources::data(QStringLiteral("Colors/") + name + QStringLiteral(".json"))).object();
    for (const char* key : {"red", "green", "blue", "alpha"}) {
        if (!components.value(QLatin1String(key)).isDouble()) {
            return std::nullopt;
        }
    }
    QColor result(components.value(QLatin1String("red")).toInt(), components.value(QLatin1String("green")).toInt(),
                  components.value(QLatin1String("blue")).toInt());
    result.setAlphaF(static_cast<float>(components.value(QLatin1String("alpha")).toDouble()));
    return result.isValid() ? std::optional(result) : std::nullopt;
}

} // namespace AssetCatalog
