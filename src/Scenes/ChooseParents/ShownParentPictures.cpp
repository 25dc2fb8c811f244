#include "Scenes/ChooseParents/ShownParentPictures.h"

#include "Platform/Foundation/Image.h"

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
    const QSize declared = Image::declaredSize(bytes);
    const QSize scaled = declared.isValid() ? declared.scaled(side, side, Qt::KeepAspectRatioByExpanding) : QSize();
    const bool whole = !scaled.isValid() || scaled.width() >= declared.width();
    const Image decoded = whole ? Image::decode(bytes) : Image::decodePart(bytes, {}, scaled);
    m_entries.push_back({bytes, side, whole, decoded.uprightBitmap()});
    if (m_entries.size() > keptPictures) {
        m_entries.pop_front();
    }
    return m_entries.back().picture;
}
