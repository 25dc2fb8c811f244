#include "Scenes/ThemeInputs/PickerSheet.h"

#include "Platform/AssetImage.h"
#include "Platform/Localization.h"
#include "Scenes/ThemeInputs/ThemeInputsStyle.h"
#include "UIComponents/RemoteImage/LazyImageView.h"
#include "UIComponents/Style/AppFont.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A button drawn only by its children: the round picture and the caption.
class PictureTile final : public QAbstractButton {
public:
    PictureTile(const PickerSheet::Tile& tile, QWidget* parent)
        : QAbstractButton(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* picture = new LazyImageView(this);
        picture->setFixedSize(100, 100);
        picture->setShape(LazyImageView::Shape::circle);
        picture->setRemoteUrl(tile.pictureUrl);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        if (tile.caption) {
            auto* caption = new QLabel(*tile.caption, this);
            caption->setTextFormat(Qt::PlainText);
            caption->setWordWrap(true);
            caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            caption->setFont(AppFont::named(QStringLiteral("Fredoka-Regular"), 16));
            caption->setStyleSheet(QStringLiteral("color: white;"));
            caption->setMaximumHeight(caption->fontMetrics().lineSpacing() * 2);
            layout->addWidget(caption);
        }
        connect(this, &QAbstractButton::clicked, this, tile.onTap);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

PickerSheet::PickerSheet(const QString& titleKey, QWidget* parent)
    : HostedView(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ThemeInputsStyle::cardBackground);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(30);
    layout->setContentsMargins(20, 20, 20, 0);

    auto* header = new QHBoxLayout;
    header->addStretch();
    auto* title = new QLabel(localized(titleKey), this);
    title->setFont(AppFont::named(QStringLiteral("Fredoka-Medium"), 20));
    title->setStyleSheet(QStringLiteral("color: white;"));
    header->addWidget(title);
    header->addStretch();
    m_closeButton = ThemeInputsStyle::makeCloseButton(this, QColor(255, 255, 255, 51), 24);
    connect(m_closeButton, &QAbstractButton::clicked, this, &HostedView::dismissRequested);
    header->addWidget(m_closeButton);
    layout->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 40);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(20);
    column->addLayout(m_grid);
    column->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

void PickerSheet::setTiles(const std::vector<Tile>& tiles)
{
    for (QAbstractButton* tile : m_tiles) {
        delete tile;
    }
    m_tiles.clear();
    QWidget* content = m_grid->parentWidget();
    for (const Tile& tile : tiles) {
        const int position = static_cast<int>(m_tiles.size());
        auto* button = new PictureTile(tile, content);
        m_grid->addWidget(button, position / columns, position % columns, Qt::AlignHCenter | Qt::AlignTop);
        m_tiles.push_back(button);
    }
}
