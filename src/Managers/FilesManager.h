#pragma once

#include "Managers/FileExtension.h"
#include "Managers/LoggerManager.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Network/PictureCache.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringBuilder>
#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

// Builds, writes and finds the media files, which live directly in the documents folder, and turns a
// cached or downloaded picture into JPEG bytes. Every file name must be one plain component. Safe from any
// thread; the picture fetch answers on the main queue. Temporary files that an earlier process left in the
// documents folder are removed when the manager is made; media files stay, with or without a record.
class FilesManager {
public:
    static constexpr double retrievedImageQuality = 0.75;

    FilesManager(QString documentsDirectory, std::shared_ptr<PictureCache> pictureCache, LoggerManagerLogic& logger);
    // The instance on the "Documents" folder under the home folder.
    static FilesManager& shared();

    // The folder the media files live in, as given.
    const QString& documentsFolder() const { return m_documentsDirectory; }
    // The file URL of `name` + the extension's raw value, or none when the documents folder is missing or
    // the name is not a plain file name.
    std::optional<QUrl> getFilePath(const QString& name, FileExtension fileExtension) const;
    // What the documents folder holds at one moment, listed once: a caller that finds many files at once (the
    // history) looks them up here instead of asking the folder, and logging a line, once a file.
    class DocumentsListing {
    public:
        // The names of the folder's entries; empty when it is missing or cannot be read.
        const QSet<QString>& names() const { return m_names; }
        // The absolute path of the folder's entry whose name is `nameStart` followed by `nameEnd`.
        QString path(QStringView nameStart, QStringView nameEnd = {}) const
        {
            return m_documentsPrefix % nameStart % nameEnd;
        }

    private:
        friend class FilesManager;
        QSet<QString> m_names;
        QString m_documentsPrefix;
    };
    DocumentsListing listDocuments() const;

    // That URL when the file exists.
    std::optional<QUrl> retrieveURL(const QString& name, FileExtension fileExtension) const;
    // Stores `media` under `fileURL`, the full file name; a file of that name already there is kept and
    // answered, and the new bytes are dropped.
    std::optional<QUrl> saveMediaToDisk(const QByteArray& media, const QString& fileURL) const;
    // The picture at `address` as JPEG bytes, from the picture cache or downloaded into it.
    void retrieveImage(const QString& address,
                       const std::function<void(std::expected<QByteArray, AnyError>)>& completion) const;

private:
    std::optional<QString> documentsDirectory() const;
    // getFilePath for a documents folder already known to exist or not.
    std::optional<QUrl> filePath(const QString& name, FileExtension fileExtension, bool folderExists) const;
    // Logs what keeps `fileName` from making a path, and says whether something does.
    static bool pathRefused(const QString& fileName, bool folderExists);

    QString m_documentsDirectory;
    // The folder joined with the separator, as each media file's path begins.
    QString m_documentsPrefix;
    std::shared_ptr<PictureCache> m_pictureCache;
    LoggerManagerLogic& m_logger;
};
