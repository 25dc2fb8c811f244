#pragma once

#include "Platform/Media/StillCamera.h"

// The camera through Qt Multimedia: the first camera facing the preferred way, else the default one.
class QtStillCamera final : public StillCamera {
public:
    bool isAvailable() const override;
    void capture(Device preferred, Completion completion) override;
};
