#include "Platform/LocalBackend/Functions/LocalCatalogueSeed.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Resources.h"
#include "Platform/Logging/LogLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString seedResource(const QString& name)
{
    return QStringLiteral("%1/%2").arg(LocalCatalogueSeed::resourceFolder, name);
}

QString picturesResource()
{
    return seedResource(QStringLiteral("pictures"));
}

// Gives every seed picture in the storage folder the bytes of its bundled copy: a picture that is missing,
// truncated or replaced (a link included, which is replaced itself, never written through) is written anew.
// Only the seed's own names are looked at, so uploaded and generated pictures are never touched.
void repairSeedPictures(const LocalStorageFolder& storage)
{
    for (const QString& name : QDir(Resources::path(picturesResource())).entryList(QDir::Files)) {
        const QByteArray bundled = Resources::data(picturesResource() + '/' + name);
        const QString path = QDir(storage.path()).filePath(name);
        QFile stored(path);
        if (!QFileInfo(path).isSymLink() && stored.open(QIODevice::ReadOnly) && stored.size() == bundled.size() &&
            stored.readAll() == bundled) {
            continue;
        }
        stored.close();
        if (const auto written = FileSystem::writeAtomically(path, bundled); !written) {
            Log::error(QStringLiteral("The seed picture %1 cannot be written: %2").arg(path, written.error()));
        }
    }
}

// The storage address of a seed picture.
std::optional<std::string> storedPicture(const LocalStorageFolder& storage, const std::string& name)
{
    const QString fileName = QString::fromStdString(name);
    if (!FileSystem::isPlainFileName(fileName) || !QFileInfo::exists(QDir(storage.path()).filePath(fileName))) {
        return std::nullopt;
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

// Whether a stored value has the kind of its bundled counterpart: the same JSON kind, an integer where the
// bundle has one, the bundle's element kind in an array and the bundle's fields in an object. What the bundle
// seeds is the record as its decoder reads it, so a stored document of another shape no longer decodes.
bool hasKindOf(const nlohmann::json& stored, const nlohmann::json& bundled)
{
    if (bundled.is_object()) {
        return stored.is_object() && std::ranges::all_of(bundled.items(), [&](const auto& field) {
                   return stored.contains(field.key()) && hasKindOf(stored[field.key()], field.value());
               });
    }
    if (bundled.is_array()) {
        return stored.is_array() && (bundled.empty() || std::ranges::all_of(stored, [&](const nlohmann::json& element) {
                                         return hasKindOf(element, bundled.front());
                                     }));
    }
    if (bundled.is_number_integer()) {
        return stored.is_number_integer();
    }
    if (bundled.is_number()) {
        return stored.is_number();
    }
    return bundled.is_null() || stored.type() == bundled.type();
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
        if (!existing || (existing->exists && hasKindOf(existing->data, record))) {
            continue;
        }
        if (existing->exists) {
            Log::error(QStringLiteral("The seeded document %1 does not read as its record; it is replaced from the "
                                      "bundle")
                           .arg(path));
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
    repairSeedPictures(storage);
    seedCollection(documents, storage, QStringLiteral("categories"));
    seedCollection(documents, storage, QStringLiteral("themes"));
}

} // namespace LocalCatalogueSeed
