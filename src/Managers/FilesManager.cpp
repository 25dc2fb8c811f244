#include "Managers/FilesManager.h"

#include "Managers/StorageError.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/PlatformSet.h"

#include <QDir>
#include <QFileInfo>

#include <source_location>

namespace {

// Log lines name the operation as callers know it rather than its C++ signature.
SourceLocation at(const char* operation, std::source_location location = std::source_location::current())
{
    return {QString::fromUtf8(location.file_name()), QString::fromLatin1(operation), static_cast<int>(location.line())};
}

} // namespace

FilesManager::FilesManager(QString documentsDirectory, std::shared_ptr<PictureCache> pictureCache,
                           LoggerManagerLogic& logger)
    : m_documentsDirectory(std::move(documentsDirectory))
    , m_pictureCache(std::move(pictureCache))
    , m_logger(logger)
{
    FileSystem::removeLeftoverTemporaryFiles(m_documentsDirectory);
}

FilesManager& FilesManager::shared()
{
    static FilesManager instance(Home::documentsFolder(), PlatformSet::current().pictureCache, LoggerManager::shared());
    return instance;
}

std::optional<QString> FilesManager::documentsDirectory() const
{
    if (m_documentsDirectory.isEmpty() || !QFileInfo(m_documentsDirectory).isDir()) {
        return std::nullopt;
    }
    return m_documentsDirectory;
}

std::optional<QUrl> FilesManager::getFilePath(const QString& name, FileExtension fileExtension) const
{
    const auto directory = documentsDirectory();
    if (!directory) {
        Log::error(QStringLiteral("Error while generating file path."), at("getFilePath(from:fileExtension:)"));
        return std::nullopt;
    }
    const QString fileName = name + rawValue(fileExtension);
    if (!FileSystem::isPlainFileName(fileName)) {
        Log::error(QStringLiteral("Refused file name: ") + fileName, at("getFilePath(from:fileExtension:)"));
        return std::nullopt;
    }
    return QUrl::fromLocalFile(QDir(*directory).filePath(fileName));
}

std::optional<QUrl> FilesManager::retrieveURL(const QString& name, FileExtension fileExtension) const
{
    const auto url = getFilePath(name, fileExtension);
    if (url && QFileInfo::exists(url->toLocalFile())) {
        Log::info(QStringLiteral("File exists at path: ") + url->toString() + QStringLiteral(", retrieves it"),
                  at("retrieveURL(for:fileExtension:)"));
        return url;
    }
    Log::info(QStringLiteral("File does not exist, fail to retrieve"), at("retrieveURL(for:fileExtension:)"));
    return std::nullopt;
}

std::optional<QUrl> FilesManager::saveMediaToDisk(const QByteArray& media, const QString& fileURL) const
{
    const auto directory = documentsDirectory();
    if (!directory) {
        Log::error(QStringLiteral("Cannot reach file manager directory"), at("saveMediaToDisk(media:fileURL:)"));
        return std::nullopt;
    }
    if (!FileSystem::isPlainFileName(fileURL)) {
        Log::error(QStringLiteral("error saving file: ") +
                       QStringLiteral("\"%1\" is not a plain file name").arg(fileURL),
                   at("saveMediaToDisk(media:fileURL:)"));
        return std::nullopt;
    }
    const QString path = QDir(*directory).filePath(fileURL);
    QString error;
    switch (FileSystem::writeNewAtomically(path, media, &error)) {
    case FileSystem::NewFileResult::alreadyExists:
        Log::info(QStringLiteral("File retrieved locally"), at("saveMediaToDisk(media:fileURL:)"));
        return QUrl::fromLocalFile(path);
    case FileSystem::NewFileResult::failed:
        Log::error(QStringLiteral("error saving file: ") + error, at("saveMediaToDisk(media:fileURL:)"));
        return std::nullopt;
    case FileSystem::NewFileResult::written:
        break;
    }
    Log::info(QStringLiteral("File stored locally"), at("saveMediaToDisk(media:fileURL:)"));
    return QUrl::fromLocalFile(path);
}

void FilesManager::retrieveImage(const QString& address,
                                 const std::function<void(std::expected<QByteArray, AnyError>)>& completion) const
{
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid()) {
        Dispatch::onMain([completion] { completion(std::unexpected(AnyError(StorageError::cannotReachURL))); });
        return;
    }
    m_pictureCache->retrieveImage(url, [completion, &logger = m_logger](std::expected<Image, PictureCacheError> image) {
        if (!image) {
            completion(std::unexpected(AnyError(image.error())));
            return;
        }
        const QByteArray jpeg = image->jpegData(retrievedImageQuality);
        if (jpeg.isEmpty()) {
            const SourceLocation location = at("retrieveImage(from:completion:)");
            logger.log(QStringLiteral("Image was not retrieved from image cache"), location.file, location.function,
                       location.line);
            completion(std::unexpected(AnyError(StorageError::fileWithoutData)));
            return;
        }
        completion(jpeg);
    });
}
