#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <deque>

// The stored parents' pictures as the carousels show them: each decoded once, at the size its cell shows
// it, upright, and kept for the rebuilds that follow a store, which show the same few pictures again. Main
// thread only, as the cells are.
class ShownParentPictures {
public:
    // The pictures of both carousels and of a rebuild's newly stored parents.
    static constexpr std::size_t keptPictures = 8;

    // The picture of `bytes` at a size that covers `pixels` (the whole picture when it is smaller), upright;
    // null when the bytes are no picture.
    QImage upright(const QByteArray& bytes, QSize pixels);

private:
    struct Entry {
        QByteArray bytes;
        // The largest side it was decoded to cover; a whole picture covers every size.
        int coveredSide = 0;
        bool whole = false;
        QImage picture;
    };

    std::deque<Entry> m_entries;
};
