/*
 * Collects alerts in one process-wide list, guarded by its mutex, until take hands them over.
 */
#include "Platform/Foundation/StorageAlerts.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

struct Reported {
    std::mutex mutex;
    std::vector<StorageAlert> alerts;
};

Reported& reported()
{
    static Reported instance;
    return instance;
}

} // namespace

namespace StorageAlerts {

void report(StorageAlert alert)
{
    Reported& state = reported();
    const std::lock_guard lock(state.mutex);
    if (std::ranges::find(state.alerts, alert) == state.alerts.end()) {
        state.alerts.push_back(alert);
    }
}

std::vector<StorageAlert> take()
{
    Reported& state = reported();
    const std::lock_guard lock(state.mutex);
    // Emptied under the same lock, so a concurrent report lands in this batch or the next; an
    // alert already taken can be reported again.
    return std::exchange(state.alerts, {});
}

} // namespace StorageAlerts
