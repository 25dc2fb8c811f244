/*
 * Decides whether an address may be fetched: by its scheme and host, or by its place in the
 * storage folder.
 */
#include "Platform/Foundation/DownloadPolicy.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

DownloadPolicy::DownloadPolicy(QString storageFolder)
    : m_storageFolder(std::move(storageFolder))
{
}

DownloadPolicy DownloadPolicy::makeDefault()
{
    return DownloadPolicy(LocalStorageFolder::defaultPath());
}

bool DownloadPolicy::allows(const QUrl& url) const
{
    if (url.scheme() == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    return FileSystem::isInsideFolder(m_storageFolder, url);
}
