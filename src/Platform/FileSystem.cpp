/*
 * Saves files so that the final path holds either its earlier content or the complete new bytes.
 * Replacing goes through a save file renamed on commit; creating fills a temporary file beside the
 * target, then placeNewFile gives it the final name only if that name is free. Names are checked
 * as text alone, without touching the disk.
 */
#include "Platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <unistd.h>

namespace FileSystem {

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QChar(0));
}

bool isSafeIdentifier(const QString& identifier)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return pattern.match(identifier).hasMatch();
}

std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return std::unexpected(file.errorString());
    }
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        // Drops the partial data and leaves the file at path as it was; the error text is copied
        // first.
        file.cancelWriting();
        return std::unexpected(error);
    }
    if (!file.commit()) {
        return std::unexpected(file.errorString());
    }
    return {};
}

NewFileResult writeNewAtomically(const QString& path, const QByteArray& bytes)
{
    if (QFileInfo::exists(path)) {
        return NewFileResult::alreadyExists;
    }
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX.tmp"));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        return NewFileResult::failed;
    }
    ::fsync(temporary.handle());
    // The link is a second name for the same data, so the temporary file's automatic removal on
    // return takes away only the first name. Being in the same folder keeps both names on one file
    // system, which link(2) requires.
    return placeNewFile(temporary.fileName(), path);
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
    // With "a.json.corrupt" and "a.json.corrupt.1" both present, the result is "a.json.corrupt.2";
    // earlier copies are kept.
    for (int attempt = 1; QFileInfo::exists(target); ++attempt) {
        target = path + QStringLiteral(".corrupt.%1").arg(attempt);
    }
    return QFile::rename(path, target) ? target : QString();
}

} // namespace FileSystem
