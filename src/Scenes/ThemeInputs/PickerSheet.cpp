/*
 * Lays out a scrolling three-column grid of round pictures and builds the tiles on demand. A
 * derived sheet calls setTiles, which drops the old widgets, sizes the grid for all rows and
 * places the visible ones. Scrolling and resizing of the viewport both lead back to
 * layOutVisibleRows, which makes missing tiles and repositions the made ones. m_tiles and
 * m_tileViews run in parallel by index, so they have to change together.
 */
#include "Scenes/ThemeInputs/PickerSheet.h"

#include "Platform/Foundation/Localization.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Style/ThemeStyle.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont captionFont()
{
    return ThemeStyle::fredoka(QStringLiteral("Regular"), 16);
}

// Reserves two lines whatever the text, so rows keep one height and their positions can be
// computed by multiplication.
int captionHeight()
{
    return 2 * QFontMetrics(captionFont()).lineSpacing();
}

// A button drawn only by its children: the round picture and the caption.
class PictureTile final : public QAbstractButton {
public:
    PictureTile(const PickerSheet::Tile& tile, QWidget* parent)
        : QAbstractButton(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* picture = new RemoteImageView(this);
        // Mouse events pass through the picture and the caption to the button beneath; a child
        // that took them would swallow the tap.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setFixedSize(PickerSheet::pictureSide, PickerSheet::pictureSide);
        picture->setShape(RemoteImageView::Shape::circle);
        picture->setRemoteUrl(tile.pictureUrl);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        if (tile.caption) {
            auto* caption = new ShrinkingLabel(*tile.caption, captionFont(), 0.6, this);
            caption->setAttribute(Qt::WA_TransparentForMouseEvents);
            caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            AppStyle::setTextColor(*caption, AppStyle::text());
            caption->setFixedHeight(captionHeight());
            caption->setMaximumLines(2);
            layout->addWidget(caption);
        }
        connect(this, &QAbstractButton::clicked, this, tile.onTap);
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required even though the
    // button draws nothing itself.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

PickerSheet::PickerSheet(const QString& titleKey, QWidget* parent)
    : HostedView(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ThemeStyle::cardBackground());
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(30);
    layout->setContentsMargins(20, 20, 20, 0);

    auto* header = new QHBoxLayout;
    m_title = new ShrinkingLabel(localized(titleKey), ThemeStyle::fredoka(QStringLiteral("Medium"), 20), 0.6, this);
    AppStyle::setTextColor(*m_title, AppStyle::text());
    header->addWidget(m_title, 1); // centred between the flexible spaces on either side
    m_closeButton = ThemeStyle::makeCloseButton(this, ThemeStyle::faintWhite(), 24);
    connect(m_closeButton, &QAbstractButton::clicked, this, &HostedView::dismissRequested);
    header->addWidget(m_closeButton);
    layout->addLayout(header);

    m_scroll = ThemeStyle::makeScrollArea(this);
    // The grid has no layout: its minimum height creates the scroll range and its tiles are placed
    // by hand, which allows rows to exist without widgets.
    m_grid = new QWidget(m_scroll);
    m_scroll->setWidget(m_grid);
    // A resize can reveal rows or change the column width without moving the scroll bar, so
    // valueChanged alone would miss it.
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PickerSheet::layOutVisibleRows);
    layout->addWidget(m_scroll, 1);
}

// One captioned tile is enough to make all rows taller. With a line spacing of 20, a row is 100 +
// 40 = 140 points high, and 100 when no tile has a caption.
int PickerSheet::rowHeight() const
{
    const bool captioned = std::ranges::any_of(m_tiles, [](const Tile& tile) { return tile.caption.has_value(); });
    return pictureSide + (captioned ? captionHeight() : 0);
}

void PickerSheet::setTiles(std::vector<Tile> tiles)
{
    // The old tiles are deleted at once, so a tile's own onTap must not lead back to setTiles.
    // Deleting a null entry, for a row not yet seen, does nothing.
    for (QAbstractButton* view : m_tileViews) {
        delete view;
    }
    m_tiles = std::move(tiles);
    m_tileViews.assign(m_tiles.size(), nullptr);
    // Rounds up to whole rows: 7 tiles give (7 + 2) / 3 = 3 rows. Without captions the grid is
    // then 3 * 100 + 2 * 20 + 40 = 380 points high.
    const int rows = static_cast<int>((m_tiles.size() + columns - 1) / columns);
    m_grid->setMinimumHeight(rows == 0 ? 0 : rows * rowHeight() + (rows - 1) * spacing + bottomPadding);
    layOutVisibleRows();
}

bool PickerSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        layOutVisibleRows();
    }
    // The event is passed on after it has been used, so the viewport still handles its own resize.
    return HostedView::eventFilter(watched, event);
}

void PickerSheet::layOutVisibleRows()
{
    if (m_tiles.empty()) {
        return;
    }
    const int top = m_scroll->verticalScrollBar()->value();
    const int bottom = top + m_scroll->viewport()->height();
    const int pitch = rowHeight() + spacing;
    // Three flexible columns 20 points apart, each tile centred in its column.
    const double columnWidth = std::max(10.0, (m_scroll->viewport()->width() - (columns - 1) * spacing) / 3.0);
    for (std::size_t index = 0; index < m_tiles.size(); ++index) {
        const int row = static_cast<int>(index / columns);
        const int column = static_cast<int>(index % columns);
        const int y = row * pitch;
        // A row counts as visible when any part of it is. Without captions the pitch is 120, so
        // with top at 240 and bottom at 540 rows 2 to 4 are made: row 1 ends at 220, and row 5
        // starts at 600.
        if (!m_tileViews[index] && y < bottom && y + rowHeight() > top) {
            m_tileViews[index] = new PictureTile(m_tiles[index], m_grid);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            m_tileViews[index]->show();
        }
        // Tiles made earlier are placed again as well, because the column width may have changed;
        // they are kept after scrolling out of view. In a viewport 360 wide a column is 106.67, so
        // the tiles start at 0, 126 and 253.
        if (QAbstractButton* view = m_tileViews[index]) {
            const int width = static_cast<int>(columnWidth);
            const int x = static_cast<int>(column * (columnWidth + spacing));
            view->setGeometry(x, y, width, rowHeight());
        }
    }
}
