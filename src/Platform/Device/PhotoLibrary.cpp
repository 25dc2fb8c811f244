#include "Platform/Device/PhotoLibrary.h"

#include "Platform/Foundation/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

DesktopPhotoLibrary::DesktopPhotoLibrary(QString folder)
    : m_folder(std::move(folder))
{
}

QString DesktopPhotoLibrary::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("corvel"));
}

std::expected<QString, AnyError> DesktopPhotoLibrary::addPhoto(const QByteArray& encodedImage,
                                                               const QString& fileExtension)
{
    const auto failed = [](const QString& reason) {
        return std::unexpected(AnyError(QStringLiteral("corvel.PhotoLibrary"), 1, reason));
    };
    if (!QDir().mkpath(m_folder)) {
        return failed(QStringLiteral("The Pictures folder cannot be written."));
    }
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + '.' + fileExtension;
    if (!FileSystem::isPlainFileName(name)) {
        return failed(QStringLiteral("The photo's file type is not valid."));
    }
    const QString path = QDir(m_folder).filePath(name);
    if (FileSystem::writeNewAtomically(path, encodedImage) != FileSystem::NewFileResult::written) {
        return failed(QStringLiteral("The photo cannot be saved in the Pictures folder."));
    }
    return path;
}

PhotoLibrary::AuthorizationStatus DesktopPhotoLibrary::addOnlyAuthorizationStatus() const
{
    const bool writable = QDir().mkpath(m_folder) && QFileInfo(m_folder).isWritable();
    return writable ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
}
