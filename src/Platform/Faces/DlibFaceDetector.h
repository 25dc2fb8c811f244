#pragma once

#include "Platform/Faces/FaceDetector.h"

#include <atomic>
#include <memory>
#include <mutex>

// Face detection with dlib's HOG frontal-face detector (five filters: frontal, half profiles, tilted). The
// picture is scaled to a bounded size and scanned once at twice that size, so faces down to about 40
// pixels of the bounded copy are found; then, a little below the bounded size, turned 25 degrees either way
// and stretched upward, and stretched further upward, so that a head tilted up to 50 degrees, lowered, or
// both, is counted too. The scans run side by side on threads of their own. Boxes are given relative to
// the picture, so they fit any size of it.
class DlibFaceDetector final : public FaceDetector {
public:
    // Detections scoring below this are not faces. Measured on our fixtures at 520 pixels: true faces score
    // 1.05 to 1.35 (also the 52-pixel face of the two-face picture); the strongest non-face, a patch of the
    // astronaut's suit, scores up to 0.12 (in colour) and the cat, coffee and rocket pictures stay below 0.
    // 0.3 leaves a margin on both sides.
    static constexpr double scoreThreshold = 0.3;
    // The longest side of the copy that is scanned: a 12-megapixel photo costs about as much as a small one.
    static constexpr int scannedLongestSide = 520;

    DlibFaceDetector();
    ~DlibFaceDetector() override;

    std::expected<std::vector<FaceObservation>, AnyError> detectFaces(const QImage& bitmap) override;
    void prepare() override;
    // For the end of the process: a detection under way ends at its next filter with an error, and so does
    // every later one, so nothing waits for a scan nobody will see. Safe from any thread.
    void stop();
    // The size of the upsampled copy that is scanned.
    std::optional<int> sufficientLongestSide() const override;

private:
    struct Model;

    // dlib's scanners keep the picture being scanned inside them, so one check runs at a time.
    std::mutex m_mutex;
    // Built by `prepare` or the first check, whichever comes first: decoding the detector's model takes
    // about 0.3 s.
    std::unique_ptr<Model> m_model;
    std::atomic<bool> m_stopped = false;
};
