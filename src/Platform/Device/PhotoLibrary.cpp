/*
 * Saves encoded images as dated, numbered files in one folder and returns the file's path as the
 * identifier. A save makes the folder, then tries numbers from 1 upwards until a write finds its
 * name free; a failure other than a taken name ends the search with an error. The status query
 * makes the same folder, so merely asking can create it.
 */
#include "Platform/Device/PhotoLibrary.h"

#include "Platform/Foundation/FileSystem.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Far more than anyone saves in a day; a bound on the search for a free name.
constexpr int maxPhotosADay = 100000;

} // namespace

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
    // mkpath also succeeds when the folder exists, so a folder removed between two saves is simply
    // made again.
    if (!QDir().mkpath(m_folder)) {
        return failed(QStringLiteral("The Pictures folder cannot be written."));
    }
    // A name a person reads, as "Save a copy…" proposes one, with the day it was saved; never one that is taken.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int number = 1; number <= maxPhotosADay; ++number) {
        const QString name = QStringLiteral("corvel-%1-%2.%3").arg(day).arg(number).arg(fileExtension);
        // The extension comes from the caller, so the finished name is checked before it is joined
        // to the folder.
        if (!FileSystem::isPlainFileName(name)) {
            return failed(QStringLiteral("The photo's file type is not valid."));
        }
        const QString path = QDir(m_folder).filePath(name);
        // The write itself reports a taken name, which leaves no gap between looking for a free
        // name and using it.
        switch (FileSystem::writeNewAtomically(path, encodedImage)) {
        case FileSystem::NewFileResult::written:
            return path;
        case FileSystem::NewFileResult::alreadyExists:
            // Goes on with the for loop: with numbers 1 and 2 taken today, the third pass writes
            // number 3.
            continue;
        case FileSystem::NewFileResult::failed:
            return failed(QStringLiteral("The photo cannot be saved in the Pictures folder."));
        }
    }
    return failed(QStringLiteral("The photo cannot be saved in the Pictures folder."));
}

PhotoLibrary::AuthorizationStatus DesktopPhotoLibrary::addOnlyAuthorizationStatus() const
{
    const bool writable = QDir().mkpath(m_folder) && QFileInfo(m_folder).isWritable();
    return writable ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
}
