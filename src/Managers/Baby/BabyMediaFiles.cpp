#include "Managers/Baby/BabyMediaFiles.h"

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
