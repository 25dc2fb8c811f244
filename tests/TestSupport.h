#pragma once

#include "Support/BuildSpeed.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>

#include <chrono>
#include <functional>

// Runs the main queue until `done` holds or the time is up (longer on a slower build); returns whether it
// holds.
inline bool runMainQueueUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QDeadlineTimer deadline(BuildSpeed::forThisBuild(timeout));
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

// A picture's bytes in a file format ("JPG", "PNG"), as a file or an upload carries them.
inline QByteArray encodedPicture(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

inline QImage filledPicture(int width, int height, QColor colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A small JPEG of one colour.
inline QByteArray jpegPicture(QColor colour = Qt::red)
{
    return encodedPicture(filledPicture(40, 40, colour), "JPG");
}
