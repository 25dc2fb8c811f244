#pragma once

#include <QUrl>

// The store's write-review page of the application: its store page address (the "StorePageURL" setting of
// the bundle's information) followed by "?action=write-review". Built once, on first use.
const QUrl& writeReviewURL();
