#pragma once

#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <QString>

#include <expected>

// The bundled celebrity catalogue, served from the storage folder the way a content server serves it:
// `<storage>/celebsdb/export_corvel.json` with its pictures under `<storage>/celebsdb/pictures/`.
namespace LocalCelebrityCatalogue {

// Copies the bundled document and pictures into the storage folder; the pictures' relative addresses in
// the document become file: addresses of the copies. Files that are already up to date are left alone.
std::expected<void, QString> install(const LocalStorageFolder& storage);

} // namespace LocalCelebrityCatalogue
