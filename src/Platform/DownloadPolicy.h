#pragma once

#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <QUrl>

// Pictures and documents are fetched only from https addresses and from the local backend's storage
// folder; any other address is refused before anything is read.
namespace DownloadPolicy {

bool allows(const QUrl& url, const LocalStorageFolder& storage);

} // namespace DownloadPolicy
