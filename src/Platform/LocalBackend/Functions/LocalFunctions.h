#pragma once

#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <chrono>
#include <memory>

// The callable functions the local backend offers, registered by name.
namespace LocalFunctions {

struct Options {
    // How long a themed generation stays pending before its picture is made.
    std::chrono::milliseconds themedGenerationDelay;
};

void registerAll(LocalCallableFunctions& functions, const std::shared_ptr<LocalDocumentDatabase>& documents,
                 const LocalStorageFolder& storage, const Options& options);

} // namespace LocalFunctions
