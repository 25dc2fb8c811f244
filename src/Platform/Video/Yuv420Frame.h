#pragma once

#include <QSize>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The memory of one yuv420p frame, as H.264 encoders take it: the luma plane at the frame's size, then the
// blue- and red-difference planes at half its width and height (rounded up), each row `strides[plane]`
// bytes after the one above. Colours are BT.601 at limited range (luma 16-235, chroma 16-240), and each
// chroma sample stands for the 2 x 2 luma pixels it covers, centred among them.
struct Yuv420Frame {
    static constexpr int planeCount = 3;

    std::array<std::uint8_t*, planeCount> planes{};
    std::array<int, planeCount> strides{};
    QSize size;

    static QSize planeSize(QSize frameSize, int plane)
    {
        return plane == 0 ? frameSize : QSize((frameSize.width() + 1) / 2, (frameSize.height() + 1) / 2);
    }
    QSize planeSize(int plane) const { return planeSize(size, plane); }
    std::uint8_t* row(int plane, int y) const
    {
        return planes[plane] + static_cast<std::ptrdiff_t>(y) * strides[plane];
    }
    bool isNull() const { return planes[0] == nullptr; }
};

// A yuv420p frame that owns its memory, its rows packed.
class Yuv420Buffer {
public:
    Yuv420Buffer() = default;
    explicit Yuv420Buffer(QSize size)
        : m_size(size)
    {
        for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
            const QSize planeSize = Yuv420Frame::planeSize(size, plane);
            m_offsets[plane] = m_bytes.size();
            m_bytes.resize(m_bytes.size() + static_cast<std::size_t>(planeSize.width() * planeSize.height()));
        }
    }

    // A packed copy of a frame's pixels.
    static Yuv420Buffer copyOf(const Yuv420Frame& frame)
    {
        Yuv420Buffer copy(frame.size);
        for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
            const QSize planeSize = frame.planeSize(plane);
            for (int y = 0; y < planeSize.height(); ++y) {
                std::copy_n(frame.row(plane, y), planeSize.width(), copy.row(plane, y));
            }
        }
        return copy;
    }

    QSize size() const { return m_size; }
    bool isNull() const { return m_bytes.empty(); }
    QSize planeSize(int plane) const { return Yuv420Frame::planeSize(m_size, plane); }
    std::uint8_t* row(int plane, int y) { return m_bytes.data() + offset(plane, y); }
    const std::uint8_t* row(int plane, int y) const { return m_bytes.data() + offset(plane, y); }
    std::uint8_t at(int plane, int x, int y) const { return row(plane, y)[x]; }

    // A view of this buffer's memory, valid while the buffer lives and keeps its size.
    Yuv420Frame frame()
    {
        Yuv420Frame view;
        view.size = m_size;
        for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
            view.planes[plane] = m_bytes.data() + m_offsets[plane];
            view.strides[plane] = planeSize(plane).width();
        }
        return view;
    }

    bool operator==(const Yuv420Buffer&) const = default;

private:
    std::size_t offset(int plane, int y) const
    {
        return m_offsets[plane] + static_cast<std::size_t>(y) * static_cast<std::size_t>(planeSize(plane).width());
    }

    QSize m_size;
    std::array<std::size_t, Yuv420Frame::planeCount> m_offsets{};
    std::vector<std::uint8_t> m_bytes;
};
