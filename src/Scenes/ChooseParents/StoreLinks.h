#pragma once

#include <QUrl>

// The application's page in the application store and its write-review page.
namespace StoreLinks {
// The store page address of the build settings; invalid when none is set.
QUrl storePageURL();
// The store page followed by "?action=write-review"; built once, on first use.
const QUrl& writeReviewURL();
} // namespace StoreLinks
