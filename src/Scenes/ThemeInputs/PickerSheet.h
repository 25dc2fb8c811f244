#pragma once

#include "UIComponents/Framework/HostingController.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QScrollArea;
class ShrinkingLabel;

// The look the two picture sheets of a theme input share: a title between flexible spaces with a close
// button, over a three-column grid of round pictures (100 points) with an optional caption. The grid is
// lazy: a tile, and with it its picture's download, is made only when its row scrolls into view. Without
// tiles the sheet shows its header over an empty grid, with no message.
class PickerSheet : public HostedView {
    Q_OBJECT

public:
    struct Tile {
        std::optional<QUrl> pictureUrl;
        std::optional<QString> caption;
        std::function<void()> onTap;
    };

    static constexpr int columns = 3;
    static constexpr int pictureSide = 100;
    static constexpr int spacing = 20;
    static constexpr int bottomPadding = 40;

    PickerSheet(const QString& titleKey, QWidget* parent = nullptr);

    QAbstractButton* closeButton() const { return m_closeButton; }
    ShrinkingLabel* title() const { return m_title; }
    std::size_t tileCount() const { return m_tiles.size(); }
    // The tile at `index` once its row has come into view; null before.
    QAbstractButton* tile(std::size_t index) const { return m_tileViews.at(index); }
    // The height of one row of tiles: the picture, and the two caption lines when tiles have captions.
    int rowHeight() const;

protected:
    void setTiles(std::vector<Tile> tiles);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the tiles of the rows that the scroll area shows and places every made tile.
    void layOutVisibleRows();

    QAbstractButton* m_closeButton;
    ShrinkingLabel* m_title;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    std::vector<Tile> m_tiles;
    std::vector<QAbstractButton*> m_tileViews; // by position; null until built
};
