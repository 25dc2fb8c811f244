/*
 * Defines equality and hashing for a chosen picture, field by field, with in-memory images
 * compared by identity through their cache keys. The two must change together, since equal items
 * have to give equal hashes.
 */
#include "Models/ThemePhotoItem.h"

#include <functional>

namespace {

// The picture object's identity: copies share their pixel data, and so their cache key.
bool isSamePicture(const Image& left, const Image& right)
{
    // Orientation and scale are compared too, because images sharing the same pixels can still
    // differ in them.
    return left.bitmap().cacheKey() == right.bitmap().cacheKey() && left.orientation() == right.orientation() &&
           left.scale() == right.scale();
}

template <class T, class Equal>
bool equalOptionals(const std::optional<T>& left, const std::optional<T>& right, Equal equal)
{
    if (left.has_value() != right.has_value()) {
        return false;
    }
    // Both sides agree on presence here, so an empty left means two empty values, which are equal.
    return !left || equal(*left, *right);
}

// The marker 1 or 0 keeps an absent value distinct in the hash input from a present one.
template <class T, class Hash> size_t combine(size_t seed, const std::optional<T>& value, Hash hash)
{
    return value ? qHashMulti(seed, 1, hash(*value)) : qHashMulti(seed, 0);
}

} // namespace

bool operator==(const ThemePhotoItem& left, const ThemePhotoItem& right)
{
    return equalOptionals(left.photosPickerItem, right.photosPickerItem, std::equal_to<>()) &&
           equalOptionals(left.uiImage, right.uiImage, isSamePicture) &&
           equalOptionals(left.remoteImageUrl, right.remoteImageUrl, std::equal_to<>());
}

size_t qHash(const ThemePhotoItem& item, size_t seed) noexcept
{
    seed = combine(seed, item.photosPickerItem, [](const PhotosPickerItem& picked) { return qHash(picked.filePath); });
    // Orientation and scale are left out: images differing only in them may collide, but equal
    // items still hash alike.
    seed = combine(seed, item.uiImage, [](const Image& image) { return qHash(image.bitmap().cacheKey()); });
    return combine(seed, item.remoteImageUrl, [](const QString& url) { return qHash(url); });
}
