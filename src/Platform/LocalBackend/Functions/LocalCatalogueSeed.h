#pragma once

#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

// The themes catalogue the local backend starts with: the categories and themes of the
// "LocalBackend/seed" resources, their pictures copied into the storage folder so that their addresses
// are the folder's own. Only documents that are absent are written, so a catalogue edited by hand stays as
// it is; the seed pictures are compared with their bundled copies at every start and rewritten when they
// differ or are missing.
namespace LocalCatalogueSeed {

constexpr auto resourceFolder = "LocalBackend/seed";

void seedIfAbsent(LocalDocumentDatabase& documents, const LocalStorageFolder& storage);

} // namespace LocalCatalogueSeed
