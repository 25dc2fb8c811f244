#pragma once

#include "Platform/Faces/FaceDetector.h"

#include <QSize>

#include <mutex>
#include <vector>

// Answers every detection with the scripted result and records the size of each bitmap it was given.
class FakeFaceDetector final : public FaceDetector {
public:
    std::expected<std::vector<FaceObservation>, AnyError> detectFaces(const QImage& bitmap) override
    {
        const std::lock_guard lock(m_mutex);
        m_bitmapSizes.push_back(bitmap.size());
        return m_result;
    }

    void answer(std::expected<std::vector<FaceObservation>, AnyError> result)
    {
        const std::lock_guard lock(m_mutex);
        m_result = std::move(result);
    }
    std::vector<QSize> bitmapSizes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_bitmapSizes;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_result = std::vector<FaceObservation>{};
        m_bitmapSizes.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::expected<std::vector<FaceObservation>, AnyError> m_result = std::vector<FaceObservation>{};
    std::vector<QSize> m_bitmapSizes;
};
