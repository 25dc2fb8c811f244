#pragma once

#include "Managers/FileExtension.h"
#include "Managers/FilesManager.h"
#include "Managers/ObjectDatabase.h"
#include "Models/GeneratedBaby.h"

#include <QHash>

#include <array>
#include <optional>

// The names of a baby's media files: "<uid>_<variant>" followed by a suffix, and the extension.
namespace BabyMediaFiles {

enum class MediaFile { picture, video, videoWatermarked };
inline constexpr std::array allMediaFiles{MediaFile::picture, MediaFile::video, MediaFile::videoWatermarked};

// The order in which the history looks for each variant's files.
inline constexpr std::array historyVariantOrder{Gender::boy, Gender::girl, Gender::girlandfamily, Gender::boyandfamily};

// The base name without the extension, e.g. "abc_girl_picture".
QString baseName(const QString& uid, Gender variant, MediaFile file);
// The picture holds PNG bytes under ".jpg"; both videos are ".mp4".
FileExtension fileExtension(MediaFile file);
// The base name followed by the extension.
QString fileName(const QString& uid, Gender variant, MediaFile file);

// The name a file of an attempt at a variant is written under beside its own, before it takes that place:
// "abc_girl_video-attempt".
QString attemptBaseName(const QString& uid, Gender variant, MediaFile file);
// The note an attempt at a variant keeps beside its files while no record holds them: "abc_girl.pending".
QString attemptNoteName(const QString& uid, Gender variant);
// The note's bytes: the baby's uid and the names of every file the attempt may leave.
QByteArray attemptNote(const QString& uid, Gender variant);

// At the start, with a history that was read whole: removes each file an attempt's note names that no stored
// record holds (a kill cut the attempt off before its record was stored), and the note; every removal is
// logged. A file named in no note stays. A note that does not read is left as it is.
void removeUnrecordedAttempts(ObjectDatabase& realm, const QString& documentsFolder, LoggerManagerLogic& logger);

// The media files of every baby that one listing of the documents folder holds, gathered by baby in one pass
// over the listing's names: a history finds each baby's media with one look-up, where a look-up of each file
// would cost three a variant and a log line each.
class HistoryMedia {
public:
    explicit HistoryMedia(FilesManager::DocumentsListing listing);

    // An unmanaged copy of a stored baby (no row id, the gender as `gender()` reads it) whose media paths are
    // found again from the file names under the documents folder (the stored paths may be stale). A variant
    // gets media only when its three files exist; a baby with no complete variant has no copy. The parents'
    // pictures and descriptions are kept as `stored` has them: the result screen passes the descriptions on
    // to the baby's later variants.
    std::optional<GeneratedBaby> historyCopy(GeneratedBaby stored) const;

private:
    // What follows the uid in the name of each media file of each variant ("_girl_video.mp4"), by bit.
    std::array<QString, historyVariantOrder.size() * allMediaFiles.size()> m_nameEndings;
    FilesManager::DocumentsListing m_listing;
    // For each uid, the bit of each of its media files that the folder holds.
    QHash<QString, unsigned> m_filesOfBaby;
};

} // namespace BabyMediaFiles
