#include "Platform/LocalBackend/LocalStorageFolder.h"

#include "Platform/FileSystem.h"
#include "Platform/Home.h"

#include <QDir>
#include <QFileInfo>

LocalStorageFolder::LocalStorageFolder(QString folderPath)
    : m_path(std::move(folderPath))
{
    QDir().mkpath(m_path);
}

QString LocalStorageFolder::defaultPath()
{
    return Home::folder(QStringLiteral("LocalBackend/storage"));
}

bool LocalStorageFolder::contains(const QUrl& url) const
{
    if (!url.isLocalFile()) {
        return false;
    }
    const QString folder = QFileInfo(m_path).canonicalFilePath();
    // A file that does not exist yet has no canonical path; its folder must then resolve inside.
    const QFileInfo file(url.toLocalFile());
    QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty()) {
        const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
        if (parent.isEmpty() || !FileSystem::isPlainFileName(file.fileName())) {
            return false;
        }
        resolved = QDir(parent).filePath(file.fileName());
    }
    return !folder.isEmpty() && resolved.startsWith(folder + '/');
}

std::optional<QUrl> LocalStorageFolder::store(const QString& fileName, const QByteArray& bytes) const
{
    if (!FileSystem::isPlainFileName(fileName)) {
        return std::nullopt;
    }
    if (!FileSystem::writeAtomically(QDir(m_path).filePath(fileName), bytes)) {
        return std::nullopt;
    }
    return urlFor(fileName);
}

QUrl LocalStorageFolder::urlFor(const QString& fileName) const
{
    return QUrl::fromLocalFile(QDir(m_path).filePath(fileName));
}
