#pragma once

#include <chrono>
#include <functional>

// The queues of the application: the main queue is the GUI thread's event loop, the global queue is the
// process's thread pool. Work posted to the main queue runs on a later turn of the loop, never inside the
// call that posted it.
namespace Dispatch {

void onMain(std::function<void()> work);
void onMainAfter(std::chrono::milliseconds delay, std::function<void()> work);
void onGlobal(std::function<void()> work);
bool isMainThread();

} // namespace Dispatch
