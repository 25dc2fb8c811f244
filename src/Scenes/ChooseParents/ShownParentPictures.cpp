#include "Scenes/ChooseParents/ShownParentPictures.h"

#include "Extensions/UIKit/UIImageDecoding.h"

#include <algorithm>

QImage ShownParentPictures::upright(const QByteArray& bytes, QSize pixels)
{
    // The shorter side covers the cell's longer one, whichever way the picture is turned.
    const int side = std::max(pixels.width(), pixels.height());
    const auto found = std::ranges::find(m_entries, bytes, &Entry::bytes);
    if (found != m_entries.end() && (found->whole || found->coveredSide >= side)) {
        std::rotate(found, found + 1, m_entries.end());
        return m_entries.back().picture;
    }
    if (found != m_entries.end()) {
        m_entries.erase(found);
    }
    const QImage picture = UIImage::uprightFilling(bytes, side).bitmap();
    // Decoded for a side, the picture's shorter side is that side; shorter still, it came whole.
    const bool whole = std::min(picture.width(), picture.height()) < side;
    m_entries.push_back({bytes, side, whole, picture});
    if (m_entries.size() > keptPictures) {
        m_entries.pop_front();
    }
    return m_entries.back().picture;
}
