/*
 * Copies the pictures first, then rewrites the picture addresses in the document and saves it.
 * With that order a failure while copying leaves an earlier document as it was, and a new one does
 * not point at pictures still to be copied. Each run starts from the bundled document, not from
 * the installed copy, so repeated runs give the same bytes unless the bundle or the storage path
 * has changed.
 */
#include "Platform/LocalBackend/LocalCelebrityCatalogue.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace {

constexpr auto resourceFolder = "LocalBackend/celebsdb";
// Where a content server keeps the document, under its root.
constexpr auto servedFolder = "celebsdb";
constexpr auto documentName = "export_corvel.json";
constexpr auto picturesFolder = "pictures";

// Writes only when the file is missing or holds other bytes, so a start with nothing new writes nothing.
std::expected<void, QString> writeWhenChanged(const QString& path, const QByteArray& bytes)
{
    QFile existing(path);
    // Sizes are compared first, so files of different length are not read in full.
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes) {
        return {};
    }
    return FileSystem::writeAtomically(path, bytes);
}

// Gives each relative picture address the file: address of its copy under `folder`.
void resolvePictureAddresses(nlohmann::json& document, const QDir& folder)
{
    // A document of another shape is left as it is and still installed; entries that do not fit
    // are skipped one by one below.
    if (!document.contains("celebrities") || !document["celebrities"].is_array()) {
        return;
    }
    for (auto& celebrity : document["celebrities"]) {
        if (!celebrity.is_object() || !celebrity.contains("imgs") || !celebrity["imgs"].is_array()) {
            continue;
        }
        for (auto& picture : celebrity["imgs"]) {
            if (!picture.is_object() || !picture.contains("url") || !picture["url"].is_string()) {
                continue;
            }
            const QString address = QString::fromStdString(picture["url"].get<std::string>());
            // "pictures/a.jpg" becomes a file: address inside the served folder. An address that
            // already has a scheme, such as https, is kept.
            if (QUrl(address).isRelative()) {
                picture["url"] = QUrl::fromLocalFile(folder.filePath(address)).toString().toStdString();
            }
        }
    }
}

} // namespace

namespace LocalCelebrityCatalogue {

std::expected<void, QString> install(const LocalStorageFolder& storage)
{
    const QDir target(QDir(storage.path()).filePath(QString::fromLatin1(servedFolder)));
    const QString picturesTarget = FileSystem::makeFolderUnder(
        storage.path(), QString::fromLatin1(servedFolder) + QLatin1Char('/') + QString::fromLatin1(picturesFolder));
    // The result is tested on disk, because the copies below need the folder to be there.
    if (!QFileInfo(picturesTarget).isDir()) {
        return std::unexpected(QStringLiteral("The folder %1 cannot be created").arg(picturesTarget));
    }
    const QString resourcePictures =
        Resources::path(QString::fromLatin1(resourceFolder) + QLatin1Char('/') + QString::fromLatin1(picturesFolder));
    // An empty or missing resource folder gives an empty list, so nothing is copied and the
    // document is still handled.
    for (const QString& name : QDir(resourcePictures).entryList(QDir::Files)) {
        QFile picture(QDir(resourcePictures).filePath(name));
        if (!picture.open(QIODevice::ReadOnly)) {
            return std::unexpected(QStringLiteral("The bundled picture %1 cannot be read").arg(name));
        }
        if (auto written = writeWhenChanged(QDir(picturesTarget).filePath(name), picture.readAll()); !written) {
            return written;
        }
    }
    const QByteArray bundled =
        Resources::data(QString::fromLatin1(resourceFolder) + QLatin1Char('/') + QString::fromLatin1(documentName));
    // The last argument turns exceptions off: malformed or empty input gives a discarded value,
    // tested next.
    nlohmann::json document =
        nlohmann::json::parse(bundled.constData(), bundled.constData() + bundled.size(), nullptr, false);
    if (document.is_discarded()) {
        return std::unexpected(QStringLiteral("The bundled celebrity catalogue is not JSON"));
    }
    resolvePictureAddresses(document, target);
    // Object keys are written in sorted order with a fixed indent, so an unchanged document gives
    // identical text and the comparison can skip the write.
    return writeWhenChanged(target.filePath(QString::fromLatin1(documentName)),
                            QByteArray::fromStdString(document.dump(2)));
}

} // namespace LocalCelebrityCatalogue
