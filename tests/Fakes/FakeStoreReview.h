/*
 * Counts the review requests made since construction or the last clear.
 */
#pragma once

#include "Platform/Device/StoreReview.h"

class FakeStoreReview final : public StoreReview {
public:
    void requestReview() override { ++requestCount; }
    void clear() { requestCount = 0; }

    int requestCount = 0;
};
