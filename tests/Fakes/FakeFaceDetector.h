/*
 * Detection can run on several threads: under one mutex each call notes its bitmap's size and its
 * thread, then returns a copy of the result last given to answer(). Until a test sets one,
 * detection succeeds with no faces.
 */
#pragma once

#include "Platform/Faces/FaceDetector.h"
#include "Platform/Foundation/Dispatch.h"

#include <QSize>

#include <mutex>
#include <vector>

// Answers every detection with the scripted result and records the size of each bitmap it was given and
// whether any detection ran on the main thread.
class FakeFaceDetector final : public FaceDetector {
public:
    std::expected<std::vector<FaceObservation>, AnyError> detectFaces(const QImage& bitmap) override
    {
        const std::lock_guard lock(m_mutex);
        m_bitmapSizes.push_back(bitmap.size());
        // Once true it stays true until clear(), so a single call on the main thread shows even
        // after many on others.
        m_detectedOnMainThread = m_detectedOnMainThread || Dispatch::isMainThread();
        return m_result;
    }

    void answer(std::expected<std::vector<FaceObservation>, AnyError> result)
    {
        const std::lock_guard lock(m_mutex);
        m_result = std::move(result);
    }
    bool detectedOnMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_detectedOnMainThread;
    }
    std::vector<QSize> bitmapSizes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_bitmapSizes;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        // The scripted result goes as well, so a test that clears must call answer() again
        // afterwards.
        m_result = std::vector<FaceObservation>{};
        m_bitmapSizes.clear();
        m_detectedOnMainThread = false;
    }

private:
    mutable std::mutex m_mutex;
    std::expected<std::vector<FaceObservation>, AnyError> m_result = std::vector<FaceObservation>{};
    std::vector<QSize> m_bitmapSizes;
    bool m_detectedOnMainThread = false;
};
