#include "Platform/Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace Dispatch {

void onMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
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
