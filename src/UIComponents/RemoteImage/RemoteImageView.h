#pragma once

#include "Platform/PictureCache.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

// A lazily loading picture of a remote address: nothing is asked for until the view is first painted, then
// the picture cache serves it (from memory, disk or a download). While loading, after a failure or
// without an address the view shows its placeholder fill.
class RemoteImageView final : public QWidget {
    Q_OBJECT

public:
    enum class State { empty, loading, loaded, failed };
    enum class ContentMode { fill, fit };

    RemoteImageView(PictureCache& cache, std::optional<QUrl> url, ContentMode mode, QWidget* parent = nullptr);

    // A picture wider than this many points is scaled down to it, keeping its aspect ratio; never enlarged.
    void setMaxPixelWidth(int width) { m_maxPixelWidth = width; }
    void setPlaceholder(QColor color) { m_placeholder = color; }

    State state() const { return m_state; }
    const QImage& picture() const { return m_picture; }
    // Starts the load when there is an address and none has started; painting the view does it too.
    void load();

signals:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setState(State state);

    PictureCache& m_cache;
    std::optional<QUrl> m_url;
    ContentMode m_mode;
    std::optional<int> m_maxPixelWidth;
    QColor m_placeholder = Qt::transparent;
    State m_state = State::empty;
    QImage m_picture;
};
