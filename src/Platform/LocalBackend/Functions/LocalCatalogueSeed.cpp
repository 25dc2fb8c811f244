#include "Platform/LocalBackend/Functions/LocalCatalogueSeed.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Resources.h"
#include "Platform/Logging/LogLibrary.h"

#include <QDir>
#include <QFile>

namespace {

QString seedResource(const QString& name)
{
    return QStringLiteral("%1/%2").arg(LocalCatalogueSeed::resourceFolder, name);
}

// The storage address of a seed picture, copied in when it is not there yet.
std::optional<std::string> storedPicture(const LocalStorageFolder& storage, const std::string& name)
{
    const QString fileName = QString::fromStdString(name);
    if (!FileSystem::isPlainFileName(fileName)) {
        return std::nullopt;
    }
    const QString path = QDir(storage.path()).filePath(fileName);
    if (!QFile::exists(path)) {
        const QByteArray bytes = Resources::data(seedResource(QStringLiteral("pictures/") + fileName));
        if (bytes.isEmpty() || FileSystem::writeNewAtomically(path, bytes) == FileSystem::NewFileResult::failed) {
            return std::nullopt;
        }
    }
    return storage.urlFor(fileName).toString().toStdString();
}

// Replaces each picture name of a seed theme's list by its storage address.
bool addressPictures(nlohmann::json& theme, const char* key, const LocalStorageFolder& storage)
{
    if (!theme.contains(key) || !theme[key].is_array()) {
        return false;
    }
    for (nlohmann::json& picture : theme[key]) {
        const auto address = picture.is_string() ? storedPicture(storage, picture.get<std::string>()) : std::nullopt;
        if (!address) {
            return false;
        }
        picture = *address;
    }
    return true;
}

void seedCollection(LocalDocumentDatabase& documents, const LocalStorageFolder& storage, const QString& collection)
{
    const nlohmann::json seed =
        nlohmann::json::parse(Resources::data(seedResource(collection + ".json")).toStdString(), nullptr, false);
    if (!seed.is_array()) {
        Log::error(QStringLiteral("The seed %1 cannot be read").arg(collection));
        return;
    }
    for (nlohmann::json record : seed) {
        const QString id = record.is_object() && record.contains("id") && record["id"].is_string()
                               ? QString::fromStdString(record["id"].get<std::string>())
                               : QString();
        const QString path = collection + '/' + id;
        if (!FileSystem::isSafeIdentifier(id)) {
            Log::error(QStringLiteral("Skipping a seed %1 entry without a usable id").arg(collection));
            continue;
        }
        const auto existing = documents.document(path);
        if (!existing || existing->exists) {
            continue;
        }
        if (collection == QLatin1String("themes") && !(addressPictures(record, "cover_img_urls", storage) &&
                                                       addressPictures(record, "cover_input_img_urls", storage))) {
            Log::error(QStringLiteral("The pictures of the seed theme %1 cannot be stored").arg(id));
            continue;
        }
        if (const auto written = documents.setDocument(path, record); !written) {
            Log::error(
                QStringLiteral("The seed document %1 cannot be written: %2").arg(path, written.error().message()));
        }
    }
}

} // namespace

namespace LocalCatalogueSeed {

void seedIfAbsent(LocalDocumentDatabase& documents, const LocalStorageFolder& storage)
{
    seedCollection(documents, storage, QStringLiteral("categories"));
    seedCollection(documents, storage, QStringLiteral("themes"));
}

} // namespace LocalCatalogueSeed
