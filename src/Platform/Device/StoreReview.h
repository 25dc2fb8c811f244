#pragma once

// Asks the store to show its rating prompt. The store decides whether the prompt appears; the desktop has
// no store and shows nothing.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void requestReview() = 0;
};

class DesktopStoreReview final : public StoreReview {
public:
    void requestReview() override {}
};
