/*
 * Decides by scheme first: an https address never reaches the storage folder's check.
 */
#include "Platform/DownloadPolicy.h"

namespace DownloadPolicy {

bool allows(const QUrl& url, const LocalStorageFolder& storage)
{
    if (url.scheme() == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    return storage.contains(url);
}

} // namespace DownloadPolicy
