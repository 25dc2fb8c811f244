#include "Managers/Baby/BabyMediaFiles.h"

#include "Platform/Foundation/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <nlohmann/json.hpp>

namespace BabyMediaFiles {

namespace {

QString suffix(MediaFile file)
{
    switch (file) {
    case MediaFile::picture:
        return QStringLiteral("_picture");
    case MediaFile::video:
        return QStringLiteral("_video");
    case MediaFile::videoWatermarked:
        return QStringLiteral("_videoWatermarked");
    }
    return {};
}

constexpr std::array allMediaFiles{MediaFile::picture, MediaFile::video, MediaFile::videoWatermarked};

QString attemptSuffix()
{
    return QStringLiteral("-attempt");
}

// The uid and file names of a note; none when it does not read as one.
std::optional<std::pair<QString, QStringList>> readNote(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(64 * 1024);
    const nlohmann::json note =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!note.is_object() || !note.contains("uid") || !note["uid"].is_string() || !note.contains("files") ||
        !note["files"].is_array()) {
        return std::nullopt;
    }
    const QString uid = QString::fromStdString(note["uid"].get<std::string>());
    QStringList names;
    for (const nlohmann::json& name : note["files"]) {
        // Only a file of this baby, in this folder: a note never names anything else.
        const QString text = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
        if (!FileSystem::isSafeIdentifier(uid) || !FileSystem::isPlainFileName(text) ||
            !text.startsWith(uid + QLatin1Char('_'))) {
            return std::nullopt;
        }
        names << text;
    }
    return std::pair{uid, names};
}

std::optional<QString> foundPath(const FilesManager& filesManager, const FilesManager::DocumentsListing& listing,
                                 const QString& uid, Gender variant, MediaFile file)
{
    const auto url = filesManager.retrieveURL(baseName(uid, variant, file), fileExtension(file), listing);
    return url ? std::optional(url->toLocalFile()) : std::nullopt;
}

} // namespace

QString baseName(const QString& uid, Gender variant, MediaFile file)
{
    return uid + QLatin1Char('_') + rawValue(variant) + suffix(file);
}

QString attemptBaseName(const QString& uid, Gender variant, MediaFile file)
{
    return baseName(uid, variant, file) + attemptSuffix();
}

QString attemptNoteName(const QString& uid, Gender variant)
{
    return uid + QLatin1Char('_') + rawValue(variant) + QStringLiteral(".pending");
}

QByteArray attemptNote(const QString& uid, Gender variant)
{
    nlohmann::json files = nlohmann::json::array();
    for (const MediaFile file : allMediaFiles) {
        files.push_back(fileName(uid, variant, file).toStdString());
        files.push_back((attemptBaseName(uid, variant, file) + rawValue(fileExtension(file))).toStdString());
    }
    return QByteArray::fromStdString(nlohmann::json{{"uid", uid.toStdString()}, {"files", files}}.dump());
}

void removeUnrecordedAttempts(ObjectDatabase& realm, const QString& documentsFolder, LoggerManagerLogic& logger)
{
    const QDir folder(documentsFolder);
    const QStringList notes = folder.entryList({QStringLiteral("*.pending")}, QDir::Files | QDir::NoSymLinks);
    if (notes.isEmpty()) {
        return;
    }
    const auto stored = realm.readBabiesWithoutParentPictures();
    if (!stored) {
        return;
    }
    QSet<QString> held;
    for (const GeneratedBaby& baby : *stored) {
        for (const Gender variant : historyVariantOrder) {
            if (const auto& media = baby.media(variant)) {
                held << QFileInfo(media->picturePath).fileName();
                for (const auto& video : {media->videoPath, media->videoWatermarkedPath}) {
                    if (video) {
                        held << QFileInfo(*video).fileName();
                    }
                }
            }
        }
    }
    for (const QString& noteName : notes) {
        const auto note = readNote(folder.filePath(noteName));
        if (!note) {
            ManagerLog::write(logger, QStringLiteral("The note %1 does not read; it and the files it may name stay")
                                          .arg(folder.filePath(noteName)));
            continue;
        }
        for (const QString& name : note->second) {
            const QString path = folder.filePath(name);
            if (held.contains(name) || !QFileInfo(path).isFile()) {
                continue;
            }
            if (QFile::remove(path)) {
                ManagerLog::write(logger, QStringLiteral("Removed %1, left by an attempt at baby %2 that no record "
                                                         "holds")
                                              .arg(path, note->first));
            }
        }
        QFile::remove(folder.filePath(noteName));
    }
}

FileExtension fileExtension(MediaFile file)
{
    return file == MediaFile::picture ? FileExtension::jpg : FileExtension::mp4;
}

QString fileName(const QString& uid, Gender variant, MediaFile file)
{
    return baseName(uid, variant, file) + rawValue(fileExtension(file));
}

std::optional<GeneratedBaby> historyCopy(const GeneratedBaby& stored, const FilesManager& filesManager,
                                         const FilesManager::DocumentsListing& listing)
{
    GeneratedBaby copy{
        .uid = stored.uid,
        .createdAt = stored.createdAt,
        .firstParent = stored.firstParent,
        .secondParent = stored.secondParent,
        .genderValue = rawValue(stored.gender()),
    };
    bool hasMedia = false;
    for (const Gender variant : historyVariantOrder) {
        const auto picture = foundPath(filesManager, listing, stored.uid, variant, MediaFile::picture);
        if (!picture) {
            continue;
        }
        const auto video = foundPath(filesManager, listing, stored.uid, variant, MediaFile::video);
        if (!video) {
            continue;
        }
        const auto videoWatermarked =
            foundPath(filesManager, listing, stored.uid, variant, MediaFile::videoWatermarked);
        if (!videoWatermarked) {
            continue;
        }
        copy.media(variant) =
            BabyMediaPaths{.picturePath = *picture, .videoPath = video, .videoWatermarkedPath = videoWatermarked};
        hasMedia = true;
    }
    return hasMedia ? std::optional(copy) : std::nullopt;
}

} // namespace BabyMediaFiles
