#pragma once

#include <QImage>
#include <QString>

#include <expected>
#include <functional>

// The device's camera as a taker of single still pictures.
class StillCamera {
public:
    enum class Device { front, rear };
    using Completion = std::function<void(std::expected<QImage, QString>)>;

    virtual ~StillCamera() = default;
    virtual bool isAvailable() const = 0;
    // Takes one picture with the preferred camera (another one when the device has no such camera); the
    // completion runs once, on the main queue.
    virtual void capture(Device preferred, Completion completion) = 0;
};
