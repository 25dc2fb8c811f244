#pragma once

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Video/VideoEncoder.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What one fake encoder was given; kept by the factory after the writer drops the encoder.
struct FakeVideoRecording {
    QString path;
    VideoFormat format;
    std::vector<Yuv420Buffer> frames;
    std::vector<std::int64_t> frameIndices;
    int frameBufferRequests = 0;
    bool finished = false;
    // Dropped before a successful finish: a real encoder removes its partial file then.
    bool abandoned = false;
};

// Records every frame instead of encoding it; a test sets which step fails. As the real encoder, it refuses a
// path where a file already is, and a successful finish leaves a file at the path (its bytes are no video).
class FakeVideoEncoderFactory final : public VideoEncoderFactory {
public:
    static constexpr const char* fakeVideoBytes = "fake video";

    struct Failures {
        std::optional<QString> refuseWith{};
        // How many buffer requests fail before the frame with that index gets one.
        std::map<std::int64_t, int> frameBufferFailures{};
        std::optional<std::int64_t> appendFailsAt{};
        bool finishFails = false;
    };

    std::expected<std::unique_ptr<VideoEncoder>, QString> makeEncoder(const QString& path,
                                                                      const VideoFormat& format) override
    {
        if (beforeEncoding) {
            beforeEncoding();
        }
        if (failures.refuseWith) {
            return std::unexpected(*failures.refuseWith);
        }
        if (QFileInfo::exists(path)) {
            return std::unexpected(QStringLiteral("a file is already at %1").arg(path));
        }
        auto recording = std::make_shared<FakeVideoRecording>();
        recording->path = path;
        recording->format = format;
        recordings.push_back(recording);
        return std::make_unique<Encoder>(recording, failures);
    }

    void clear()
    {
        failures = {};
        recordings.clear();
    }

    Failures failures;
    std::vector<std::shared_ptr<FakeVideoRecording>> recordings;
    // Runs on the writer's thread before each encoder is made, so a test can hold the writer there.
    std::function<void()> beforeEncoding;

private:
    class Encoder final : public VideoEncoder {
    public:
        Encoder(std::shared_ptr<FakeVideoRecording> recording, Failures failures)
            : m_recording(std::move(recording))
            , m_failures(std::move(failures))
        {
        }
        ~Encoder() override { m_recording->abandoned = !m_recording->finished; }

        std::optional<Yuv420Frame> makeFrameBuffer() override
        {
            ++m_recording->frameBufferRequests;
            const auto nextFrame = static_cast<std::int64_t>(m_recording->frames.size());
            if (auto failing = m_failures.frameBufferFailures.find(nextFrame);
                failing != m_failures.frameBufferFailures.end() && failing->second > 0) {
                --failing->second;
                return std::nullopt;
            }
            // Stale content, as a reused buffer of a pool would hold: the frame must cover all of it.
            m_buffer = Yuv420Buffer(m_recording->format.frameSize);
            for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
                for (int y = 0; y < m_buffer.planeSize(plane).height(); ++y) {
                    std::fill_n(m_buffer.row(plane, y), m_buffer.planeSize(plane).width(),
                                static_cast<std::uint8_t>(200 - 70 * plane));
                }
            }
            return m_buffer.frame();
        }

        bool appendFrame(const Yuv420Frame& frame, std::int64_t frameIndex) override
        {
            if (m_failures.appendFailsAt == frameIndex) {
                return false;
            }
            m_recording->frames.push_back(Yuv420Buffer::copyOf(frame));
            m_recording->frameIndices.push_back(frameIndex);
            return true;
        }

        bool finish() override
        {
            // Placed without replacing anything, as the real encoder links its finished file in place.
            m_recording->finished =
                !m_failures.finishFails &&
                FileSystem::writeNewAtomically(m_recording->path, fakeVideoBytes) == FileSystem::NewFileResult::written;
            return m_recording->finished;
        }

        QString lastError() const override { return QStringLiteral("fake failure"); }

    private:
        std::shared_ptr<FakeVideoRecording> m_recording;
        Failures m_failures;
        Yuv420Buffer m_buffer;
    };
};
