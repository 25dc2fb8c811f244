#pragma once

#include <chrono>
#include <functional>
#include <memory>

// The queues of the application: the main queue is the GUI thread's event loop, the global queue is the
// process's thread pool. Work posted to the main queue runs on a later turn of the loop, never inside the
// call that posted it.
namespace Dispatch {

void onMain(std::function<void()> work);
void onMainAfter(std::chrono::milliseconds delay, std::function<void()> work);
void onGlobal(std::function<void()> work);
bool isMainThread();

// A callback that may run after its receiver is gone (a completion, a listener, delayed work) guards itself
// one way: it captures a weak handle to the receiver and returns at once when the handle has expired. A
// QObject's handle is `QPointer(this)`; any other receiver holds a `Lifetime` and the callback captures its
// `watch()`. The check runs on the main queue, where receivers are destroyed, so a handle found alive stays
// alive to the end of the callback. Work on the global queue never touches the receiver: it hands its result
// back to the main queue, where the handle is checked.
class Lifetime {
public:
    using Watch = std::weak_ptr<const bool>;

    Lifetime() = default;
    // A copy is another receiver: callbacks of the original must not outlive it through the copy.
    Lifetime(const Lifetime&)
        : Lifetime()
    {
    }
    Lifetime& operator=(const Lifetime&) { return *this; }

    Watch watch() const { return m_token; }

private:
    std::shared_ptr<const bool> m_token = std::make_shared<const bool>(true);
};

} // namespace Dispatch
