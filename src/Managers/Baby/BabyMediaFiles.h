#pragma once

#include "Managers/FileExtension.h"
#include "Managers/FilesManager.h"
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

// An unmanaged copy of a stored baby whose media paths are found again from the file names under the
// current documents folder (the stored paths may be stale). A variant gets media only when its three files
// exist (as `listing` has it: a listing of the folder made once answers the look-ups of a whole history); a
// baby with no complete variant has no copy.
std::optional<GeneratedBaby> historyCopy(const GeneratedBaby& stored, const FilesManager& filesManager,
                                         const FilesManager::DocumentsListing& listing = {});

} // namespace BabyMediaFiles
