#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <chrono>
#include <functional>

// Runs the main queue until `done` holds or the time is up; returns whether it holds.
inline bool runMainQueueUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the main queue for a while, so posted work that should not arrive gets its chance.
inline void runMainQueueFor(std::chrono::milliseconds duration)
{
    runMainQueueUntil([] { return false; }, duration);
}
