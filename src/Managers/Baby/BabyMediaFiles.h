#pragma once

#include "Managers/FileExtension.h"
#include "Managers/FilesManager.h"
#include "Managers/ObjectDatabase.h"
#include "Models/GeneratedBaby.h"

#include <array>
#include <optional>

// The names of a baby's media files: "<uid>_<variant>" followed by a suffix, and the extension.
namespace BabyMediaFiles {

enum class MediaFile { picture, video, videoWatermarked };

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

// An unmanaged copy of a stored baby whose media paths are found again from the file names under the
// current documents folder (the stored paths may be stale). A variant gets media only when its three files
// exist (as `listing` has it: a listing of the folder made once answers the look-ups of a whole history); a
// baby with no complete variant has no copy.
std::optional<GeneratedBaby> historyCopy(const GeneratedBaby& stored, const FilesManager& filesManager,
                                         const FilesManager::DocumentsListing& listing = {});

} // namespace BabyMediaFiles
