#pragma once

#include <vector>

// What the app must tell the user about its own folder once the launch has routed: problems of the disk, not
// of one file, that a log line alone would leave unseen. Each is kept once, however often it is reported.
// Safe from any thread.
enum class StorageAlert {
    // A store cannot be written (a full disk, a read-only folder, a missing permission, a busy file): what is
    // made now may not be kept.
    cannotSave,
    // The history was written by a newer version of the app: it stays untouched, and this run's objects live
    // in memory only.
    newerHistory,
};

namespace StorageAlerts {

void report(StorageAlert alert);
// The alerts reported so far, in the order of their first report; the list is then empty again.
std::vector<StorageAlert> take();

} // namespace StorageAlerts
