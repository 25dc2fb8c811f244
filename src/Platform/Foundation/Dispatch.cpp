#include "Platform/Foundation/Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <utility>

namespace Dispatch {

void onMain(std::function<void()> work)
{
    // Qt's queued call is shared between the posting thread and the event, and the posting thread may drop
    // its share last, after the main thread ran the call. Taking the work out of the call before running it
    // destroys what it captured on the main thread, always: a captured last owner of a QObject or a widget
    // must not die on a worker.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [work = std::move(work)]() mutable {
            const std::function<void()> taken = std::exchange(work, nullptr);
            taken();
        },
        Qt::QueuedConnection);
}

void onMainAfter(std::chrono::milliseconds delay, std::function<void()> work)
{
    // The timer is started on the main thread, whose event loop runs it, whichever thread asked.
    onMain([delay, work = std::move(work)]() mutable {
        QTimer::singleShot(delay, QCoreApplication::instance(), std::move(work));
    });
}

void onGlobal(std::function<void()> work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}

bool isMainThread()
{
    const auto* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

} // namespace Dispatch
