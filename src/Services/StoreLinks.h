#pragma once

#include <QString>
#include <QUrl>

// The application's pages in the application store, built from the store host and the application's store
// identifier of the build settings.
namespace StoreLinks {
// The application's page.
QUrl storePageURL();
} // namespace StoreLinks

// The page where the user writes a review: the application's page with the query "?action=write-review",
// made once.
const QString& writeReviewURL();
