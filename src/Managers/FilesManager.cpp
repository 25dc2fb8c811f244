/*
 * Keeps media files directly inside one documents folder and fetches pictures through a picture
 * cache. Saving and looking up join a file name to a folder prefix built once in the constructor,
 * and only after the name has passed as a plain file name, so it cannot lead out of the folder.
 * Both work on the calling thread, log what went wrong and then return no address. Fetching a
 * picture instead answers through a completion, with JPEG bytes or an error.
 */
#include "Managers/FilesManager.h"

#include "Managers/StorageError.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/PlatformSet.h"

#include <QDir>
#include <QFileInfo>

// The prefix is the path of a file "x" in the folder with that letter cut off, so "/docs" and
// "/docs/" both give "/docs/". It reads the member, not the moved-from parameter, so
// m_documentsDirectory must be declared before m_documentsPrefix.
FilesManager::FilesManager(QString documentsDirectory, std::shared_ptr<PictureCache> pictureCache,
                           LoggerManagerLogic& logger)
    : m_documentsDirectory(std::move(documentsDirectory))
    , m_documentsPrefix(QDir(m_documentsDirectory).filePath(QStringLiteral("x")).chopped(1))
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
    // Asked of the disk on each call, so a folder that appears or vanishes while the program runs
    // is noticed.
    if (m_documentsDirectory.isEmpty() || !QFileInfo(m_documentsDirectory).isDir()) {
        return std::nullopt;
    }
    return m_documentsDirectory;
}

// Only builds the address; whether the file exists is not checked.
std::optional<QUrl> FilesManager::getFilePath(const QString& name, FileExtension fileExtension) const
{
    return filePath(name, fileExtension, documentsDirectory().has_value());
}

std::optional<QUrl> FilesManager::filePath(const QString& name, FileExtension fileExtension, bool folderExists) const
{
    // The raw value brings its own dot: "a" with png gives "a.png". The joined name is what gets
    // checked.
    const QString fileName = name + rawValue(fileExtension);
    if (pathRefused(fileName, folderExists)) {
        return std::nullopt;
    }
    return QUrl::fromLocalFile(m_documentsPrefix + fileName);
}

bool FilesManager::pathRefused(const QString& fileName, bool folderExists)
{
    // The folder is tested first, so a bad name in a missing folder logs only the missing folder.
    if (!folderExists) {
        Log::error(QStringLiteral("Error while generating file path."),
                   ManagerLog::site(QStringLiteral("getFilePath(from:fileExtension:)")));
        return true;
    }
    if (!FileSystem::isPlainFileName(fileName)) {
        Log::error(QStringLiteral("Refused file name: ") + fileName,
                   ManagerLog::site(QStringLiteral("getFilePath(from:fileExtension:)")));
        return true;
    }
    return false;
}

// A snapshot: files saved later do not appear in it. A folder that cannot be listed gives the same
// empty set of names as an empty folder.
FilesManager::DocumentsListing FilesManager::listDocuments() const
{
    DocumentsListing listing;
    listing.m_documentsPrefix = m_documentsPrefix;
    if (!m_documentsDirectory.isEmpty()) {
        listing.m_names = FileSystem::existingNames(m_documentsDirectory).value_or(QSet<QString>());
    }
    return listing;
}

std::optional<QUrl> FilesManager::retrieveURL(const QString& name, FileExtension fileExtension) const
{
    // A file that exists lies in a folder that exists: the documents folder is looked at only for a file that
    // is not there, where getFilePath logs what keeps it from making the path.
    static const SourceLocation foundSite = ManagerLog::site(QStringLiteral("retrieveURL(for:fileExtension:)"));
    static const SourceLocation missingSite = ManagerLog::site(QStringLiteral("retrieveURL(for:fileExtension:)"));
    const QString fileName = name + rawValue(fileExtension);
    // The name is checked before the disk is asked, so a refused name is never looked up.
    if (const QString path = m_documentsPrefix + fileName;
        !m_documentsDirectory.isEmpty() && FileSystem::isPlainFileName(fileName) && QFileInfo::exists(path)) {
        const QUrl url = QUrl::fromLocalFile(path);
        Log::info(QStringLiteral("File exists at path: ") + url.toString() + QStringLiteral(", retrieves it"),
                  foundSite);
        return url;
    }
    (void)pathRefused(fileName, documentsDirectory().has_value());
    // Also reached for a refused name or a missing folder, which then logs its reason first and
    // this line second.
    Log::info(QStringLiteral("File does not exist, fail to retrieve"), missingSite);
    return std::nullopt;
}

// Despite its name, fileURL is a plain file name including its extension; anything else is
// refused.
std::optional<QUrl> FilesManager::saveMediaToDisk(const QByteArray& media, const QString& fileURL) const
{
    const auto directory = documentsDirectory();
    if (!directory) {
        Log::error(QStringLiteral("Cannot reach file manager directory"),
                   ManagerLog::site(QStringLiteral("saveMediaToDisk(media:fileURL:)")));
        return std::nullopt;
    }
    if (!FileSystem::isPlainFileName(fileURL)) {
        Log::error(QStringLiteral("error saving file: ") +
                       QStringLiteral("\"%1\" is not a plain file name").arg(fileURL),
                   ManagerLog::site(QStringLiteral("saveMediaToDisk(media:fileURL:)")));
        return std::nullopt;
    }
    const QString path = m_documentsPrefix + fileURL;
    QString error;
    // An existing file is never overwritten: its address is returned as a success and the given
    // bytes are dropped, even if they differ from the stored ones.
    switch (FileSystem::writeNewAtomically(path, media, &error)) {
    case FileSystem::NewFileResult::alreadyExists:
        Log::info(QStringLiteral("File retrieved locally"),
                  ManagerLog::site(QStringLiteral("saveMediaToDisk(media:fileURL:)")));
        return QUrl::fromLocalFile(path);
    case FileSystem::NewFileResult::failed:
        Log::error(QStringLiteral("error saving file: ") + error,
                   ManagerLog::site(QStringLiteral("saveMediaToDisk(media:fileURL:)")));
        return std::nullopt;
    case FileSystem::NewFileResult::written:
        break;
    }
    Log::info(QStringLiteral("File stored locally"),
              ManagerLog::site(QStringLiteral("saveMediaToDisk(media:fileURL:)")));
    return QUrl::fromLocalFile(path);
}

void FilesManager::retrieveImage(const QString& address,
                                 const std::function<void(std::expected<QByteArray, AnyError>)>& completion) const
{
    // Strict parsing rejects a malformed address, such as one with a raw space, instead of
    // repairing it.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid()) {
        // Queued rather than called directly, so the completion does not run before this method
        // has returned.
        Dispatch::onMain([completion] { completion(std::unexpected(AnyError(StorageError::cannotReachURL))); });
        return;
    }
    // Captures the logger and not the manager, so a late answer does not touch this object; the
    // logger itself must outlive the request.
    m_pictureCache->retrieveImage(url, [completion, &logger = m_logger](std::expected<Image, PictureCacheError> image) {
        if (!image) {
            completion(std::unexpected(AnyError(image.error())));
            return;
        }
        // The picture is encoded anew, so the caller gets JPEG bytes whatever the source format
        // was. An empty array means the encoding failed.
        const QByteArray jpeg = image->jpegData(retrievedImageQuality);
        if (jpeg.isEmpty()) {
            const SourceLocation location = ManagerLog::site(QStringLiteral("retrieveImage(from:completion:)"));
            logger.log(QStringLiteral("Image was not retrieved from image cache"), location.file, location.function,
                       location.line);
            completion(std::unexpected(AnyError(StorageError::fileWithoutData)));
            return;
        }
        completion(jpeg);
    });
}
