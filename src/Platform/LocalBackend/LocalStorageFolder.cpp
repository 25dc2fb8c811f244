#include "Platform/LocalBackend/LocalStorageFolder.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Logging/LogLibrary.h"

#include <QDir>
#include <QFileInfo>

LocalStorageFolder::LocalStorageFolder(QString folderPath)
    : m_path(std::move(folderPath))
{
    // A file in the folder's place is kept under another name, so the folder can be made again.
    if (const QString aside = FileSystem::makeFolder(m_path); !aside.isEmpty()) {
        Log::error(QStringLiteral("The storage folder %1 is not a folder (a file or a symbolic link); moved to %2")
                       .arg(m_path, aside));
    }
    FileSystem::removeLeftoverTemporaryFiles(m_path);
}

QString LocalStorageFolder::defaultPath()
{
    return Home::folder(QStringLiteral("LocalBackend/storage"));
}

bool LocalStorageFolder::contains(const QUrl& url) const
{
    return FileSystem::isInsideFolder(m_path, url);
}

std::optional<QUrl> LocalStorageFolder::store(const QString& fileName, const QByteArray& bytes) const
{
    if (!FileSystem::isPlainFileName(fileName)) {
        return std::nullopt;
    }
    const QString path = QDir(m_path).filePath(fileName);
    // A saved file would replace the link's target, wherever it points, rather than the link.
    if (QFileInfo(path).isSymLink()) {
        Log::error(QStringLiteral("Refused to write %1 through a symbolic link").arg(path));
        return std::nullopt;
    }
    if (!FileSystem::writeAtomically(path, bytes)) {
        return std::nullopt;
    }
    return urlFor(fileName);
}

QUrl LocalStorageFolder::urlFor(const QString& fileName) const
{
    return QUrl::fromLocalFile(QDir(m_path).filePath(fileName));
}
