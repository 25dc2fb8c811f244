/*
 * Builds the names of a baby's media files and reads them back in two ways. The start-up clean-up
 * goes from the notes in the documents folder to the stored records, and removes the files a note
 * names that no record holds. HistoryMedia goes from one folder listing to a set of bits for each
 * uid, then fills stored babies with paths from it. Both depend on the same name builders, so a
 * change to a suffix or extension changes what is found among files already on disk.
 */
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
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new kind of file is not handled.
    return {};
}

// Stands before the extension, so "abc_girl_video-attempt.mp4" matches none of the endings
// HistoryMedia looks for and an unfinished file never counts as media.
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
    // A note longer than 64 KiB is cut here, no longer parses and is refused. With exceptions off,
    // a parse failure gives a discarded value, which fails the is_object test below.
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
            // One bad name refuses the whole note, so the clean-up deletes nothing on its word.
            return std::nullopt;
        }
        names << text;
    }
    return std::pair{uid, names};
}

// The bit of one file of one variant in HistoryMedia's sets, and the place of its name's ending.
std::size_t fileIndex(Gender variant, MediaFile file)
{
    // The variants' numeric values must run from 0 to 3 to stay within the 12 places. A variant of
    // value 1 and its video give 1 * 3 + 1 = 4, so bit 16.
    return static_cast<std::size_t>(variant) * allMediaFiles.size() + static_cast<std::size_t>(file);
}

unsigned fileBit(Gender variant, MediaFile file)
{
    return 1U << fileIndex(variant, file);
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

// The ending must match the "*.pending" filter in removeUnrecordedAttempts, or the notes are never
// found.
QString attemptNoteName(const QString& uid, Gender variant)
{
    return uid + QLatin1Char('_') + rawValue(variant) + QStringLiteral(".pending");
}

QByteArray attemptNote(const QString& uid, Gender variant)
{
    nlohmann::json files = nlohmann::json::array();
    for (const MediaFile file : allMediaFiles) {
        // Each file is listed under its final and its attempt name, six in all, because a cut-off
        // can come before or after the file takes its place.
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
    // Without the records nothing can be told apart from a leftover, so every file and note stays.
    if (!stored) {
        return;
    }
    QSet<QString> held;
    for (const GeneratedBaby& baby : *stored) {
        for (const Gender variant : historyVariantOrder) {
            if (const auto& media = baby.media(variant)) {
                // Compared by file name alone, since the folder part of a stored path may be
                // stale.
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
            // A missing file is normal: the note lists all the attempt may leave, not what it
            // wrote.
            if (held.contains(name) || !QFileInfo(path).isFile()) {
                continue;
            }
            if (QFile::remove(path)) {
                ManagerLog::write(logger, QStringLiteral("Removed %1, left by an attempt at baby %2 that no record "
                                                         "holds")
                                              .arg(path, note->first));
            }
        }
        // The note goes after its files, so a clean-up that is itself cut off finds it again at
        // the next start.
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

HistoryMedia::HistoryMedia(FilesManager::DocumentsListing listing)
    : m_listing(std::move(listing))
{
    for (const Gender variant : historyVariantOrder) {
        for (const MediaFile file : allMediaFiles) {
            // An empty uid leaves just the ending, such as "_girl_video.mp4".
            m_nameEndings[fileIndex(variant, file)] = fileName(QString(), variant, file);
        }
    }
    // Each ending is an underscore, a variant's raw value, which holds none, and the file's suffix: no name
    // ends in two of them, and what comes before the one it ends in is its uid.
    for (const QString& name : m_listing.names()) {
        for (std::size_t index = 0; index < m_nameEndings.size(); ++index) {
            if (name.endsWith(m_nameEndings[index])) {
                m_filesOfBaby[name.chopped(m_nameEndings[index].size())] |= 1U << index;
                break;
            }
        }
    }
}

std::optional<GeneratedBaby> HistoryMedia::historyCopy(GeneratedBaby stored) const
{
    stored.rowId.reset();
    if (!fromRawValue<Gender>(stored.genderValue)) {
        stored.setGender(stored.gender());
    }
    // A uid with no files in the listing gives 0, so every variant fails the test below and the
    // baby has no copy.
    const unsigned files = m_filesOfBaby.value(stored.uid);
    bool hasMedia = false;
    for (const Gender variant : historyVariantOrder) {
        std::optional<BabyMediaPaths>& media = stored.media(variant);
        // Cleared before the test, so an incomplete variant does not keep its stored paths.
        media.reset();
        const unsigned wholeVariant = fileBit(variant, MediaFile::picture) | fileBit(variant, MediaFile::video) |
                                      fileBit(variant, MediaFile::videoWatermarked);
        // For a variant of value 1 the mask is 8 + 16 + 32 = 56; with the picture and plain video
        // alone the result is 24, and the variant is skipped.
        if ((files & wholeVariant) != wholeVariant) {
            continue;
        }
        const auto path = [&](MediaFile file) {
            return m_listing.path(stored.uid, m_nameEndings[fileIndex(variant, file)]);
        };
        media = BabyMediaPaths{.picturePath = path(MediaFile::picture),
                               .videoPath = path(MediaFile::video),
                               .videoWatermarkedPath = path(MediaFile::videoWatermarked)};
        hasMedia = true;
    }
    return hasMedia ? std::optional(std::move(stored)) : std::nullopt;
}

} // namespace BabyMediaFiles
