#include "Scenes/ThemeInputs/ThemeStyle.h"

#include "Platform/AssetImage.h"
#include "UIComponents/Designable/QvImageView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ThemeStyle {

QWidget* makeScrollingPage(QWidget& owner)
{
    owner.setAutoFillBackground(true);
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Window, background());
    owner.setPalette(palette);

    auto* scroll = new QScrollArea(&owner);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* page = new QVBoxLayout(&owner);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    auto* content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(content);
    return content;
}

QAbstractButton* makeCloseButton(QWidget* parent, const QColor& color, int side)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setFlat(true);
    button->setFixedSize(side, side);
    button->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QvImageView(button);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->setImage(AssetCatalog::templateImage(AssetCatalog::systemSymbol(QStringLiteral("xmark"))));
    symbol->setTintColor(color);
    symbol->setAspectFit(true);
    layout->addWidget(symbol);
    return button;
}

} // namespace ThemeStyle
