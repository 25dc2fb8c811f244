#include "Platform/Foundation/FileSystem.h"

#include "Platform/Logging/LogLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files modified since then may still be written by this process.
const QDateTime processStart = QDateTime::currentDateTimeUtc();

// Read once, before any thread of the app runs: umask(2) can only be read by setting it.
const mode_t processUmask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

} // namespace

namespace FileSystem {

QFileDevice::Permissions newFilePermissions()
{
    const mode_t mode = 0666 & ~processUmask;
    QFileDevice::Permissions permissions;
    for (const auto& [bit, permission] : {std::pair{S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
                                          std::pair{S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
                                          std::pair{S_IRGRP, QFileDevice::Permissions(QFileDevice::ReadGroup)},
                                          std::pair{S_IWGRP, QFileDevice::Permissions(QFileDevice::WriteGroup)},
                                          std::pair{S_IROTH, QFileDevice::Permissions(QFileDevice::ReadOther)},
                                          std::pair{S_IWOTH, QFileDevice::Permissions(QFileDevice::WriteOther)}}) {
        if ((mode & bit) != 0) {
            permissions |= permission;
        }
    }
    return permissions;
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QChar(0));
}

bool isSafeIdentifier(const QString& identifier)
{
    // Anchored on the whole text: "$" alone would also match before a final line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
    return pattern.match(identifier).hasMatch();
}

std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& bytes)
{
    // Written beside the final name, then renamed over it: rename(2) replaces a symbolic link in that place
    // by the file itself, where a save through the link (QSaveFile's way) would write wherever it points.
    const QFileInfo existing(path);
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX.tmp"));
    if (!temporary.open()) {
        return std::unexpected(temporary.errorString());
    }
    if (temporary.write(bytes) != bytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0) {
        return std::unexpected(temporary.errorString());
    }
    const bool isLink = existing.isSymLink();
    temporary.setPermissions(existing.isFile() && !isLink ? existing.permissions() : newFilePermissions());
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    }
    temporary.setAutoRemove(false);
    if (isLink) {
        Log::error(QStringLiteral("%1 was a symbolic link; the file itself took its place, and what it pointed to "
                                  "was left as it is")
                       .arg(path));
    }
    return {};
}

int openForAppending(const QString& path, bool* replacedLink)
{
    const QByteArray name = QFile::encodeName(path);
    constexpr int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    constexpr mode_t mode = 0666; // less the umask, as any new file
    int descriptor = ::open(name.constData(), flags, mode);
    // O_NOFOLLOW refuses a link in the last place with ELOOP; one in a folder above is the home's own.
    if (descriptor < 0 && errno == ELOOP && replaceLinkByFile(path)) {
        if (replacedLink != nullptr) {
            *replacedLink = true;
        }
        descriptor = ::open(name.constData(), flags, mode);
    }
    return descriptor;
}

bool replaceLinkByFile(const QString& path)
{
    if (!QFileInfo(path).isSymLink()) {
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    // Removing a link removes the link alone; what it points to stays as it is.
    if (::unlink(name.constData()) != 0) {
        return false;
    }
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return true;
}

NewFileResult writeNewAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    if (QFileInfo::exists(path)) {
        return NewFileResult::alreadyExists;
    }
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX.tmp"));
    // A temporary file is private to its owner; the finished one is an ordinary file of the user's.
    if (!temporary.open() || !temporary.setPermissions(newFilePermissions()) ||
        temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        if (error != nullptr) {
            *error = temporary.errorString();
        }
        return NewFileResult::failed;
    }
    ::fsync(temporary.handle());
    const NewFileResult placed = placeNewFile(temporary.fileName(), path);
    if (placed == NewFileResult::failed && error != nullptr) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
    }
    return placed;
}

NewFileResult placeNewFile(const QString& writtenPath, const QString& path)
{
    // link(2) fails with EEXIST instead of replacing, so a file that appeared meanwhile is kept.
    const QByteArray source = QFile::encodeName(writtenPath);
    const QByteArray target = QFile::encodeName(path);
    if (::link(source.constData(), target.constData()) != 0) {
        return errno == EEXIST ? NewFileResult::alreadyExists : NewFileResult::failed;
    }
    return NewFileResult::written;
}

QString moveAside(const QString& path)
{
    QString target = path + QStringLiteral(".corrupt");
    for (int attempt = 1; QFileInfo::exists(target); ++attempt) {
        target = path + QStringLiteral(".corrupt.%1").arg(attempt);
    }
    return QFile::rename(path, target) ? target : QString();
}

QString makeFolder(const QString& path)
{
    QString aside;
    if (const QFileInfo existing(path); existing.isSymLink() || (existing.exists() && !existing.isDir())) {
        aside = moveAside(path);
    }
    QDir().mkpath(path);
    return aside;
}

QString makeFolderUnder(const QString& base, const QString& relativePath)
{
    QString folder = base;
    for (const QString& name : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder = QDir(folder).filePath(name);
        if (const QString aside = makeFolder(folder); !aside.isEmpty()) {
            Log::error(QStringLiteral("The folder %1 was a file or a symbolic link; moved to %2, and the folder was "
                                      "made anew")
                           .arg(folder, aside));
        }
    }
    return folder;
}

bool isInsideFolder(const QString& folder, const QUrl& url)
{
    if (!url.isLocalFile()) {
        return false;
    }
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // A file that does not exist yet has no canonical path; its folder must then resolve inside.
    const QFileInfo file(url.toLocalFile());
    QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty() && file.isSymLink()) {
        // A dangling link: a write through it would create its target, wherever that lies.
        return false;
    }
    if (resolved.isEmpty()) {
        const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
        if (parent.isEmpty() || !isPlainFileName(file.fileName())) {
            return false;
        }
        resolved = QDir(parent).filePath(file.fileName());
    }
    return !canonicalFolder.isEmpty() && resolved.startsWith(canonicalFolder + '/');
}

std::optional<QSet<QString>> existingNames(const QString& folder)
{
    DIR* const listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr) {
        return std::nullopt;
    }
    QSet<QString> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // A link, or an entry whose kind the file system does not tell, is followed as a look-up would.
        struct stat target {};
        if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
            ::fstatat(::dirfd(listing), entry->d_name, &target, 0) != 0) {
            continue;
        }
        names.insert(QFile::decodeName(entry->d_name));
    }
    ::closedir(listing);
    return names;
}

void removeLeftoverTemporaryFiles(const QString& folder)
{
    static const QRegularExpression temporaryName(QStringLiteral("\\.[A-Za-z0-9]{6}\\.(partial|tmp)$"));
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.partial"), QStringLiteral("*.tmp")},
                                                           QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (temporaryName.match(file.fileName()).hasMatch() && file.lastModified().toUTC() < processStart) {
            QFile::remove(file.filePath());
        }
    }
}

} // namespace FileSystem
