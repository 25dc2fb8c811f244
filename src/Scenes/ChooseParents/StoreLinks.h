#pragma once

#include <QUrl>

// The application's page in the application store.
namespace StoreLinks {
// Built from the store host and the application's store identifier of the build settings.
QUrl storePageURL();
} // namespace StoreLinks
