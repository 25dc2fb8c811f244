/*
 * Supplies the theme screens with labels, scroll areas, a ready scrolling page and close buttons
 * in one look. makeScrollingPage builds on makeScrollArea, and both public close buttons end in
 * one private builder that keeps the drawn symbol's size apart from the size of the tap area.
 */
#include "Scenes/ThemeInputs/ThemeStyle.h"

#include "Platform/Foundation/AssetImage.h"
#include "UIComponents/Designable/QvImageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ThemeStyle {

QLabel* makeLabel(const QString& text, const QString& fontName, double pointSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Without this, QLabel guesses the format, and text that looks like markup would be rendered
    // as rich text instead of shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppFont::named(fontName, pointSize));
    AppStyle::setTextColor(*label, AppStyle::text());
    return label;
}

QScrollArea* makeScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width. The hidden bars below do not stop wheel
    // scrolling.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppStyle::clearBackgrounds(*scroll);
    return scroll;
}

// Installs a layout on `owner`, so `owner` must not have one yet. The caller fills the returned
// widget, which belongs to the scroll area.
QWidget* makeScrollingPage(QWidget& owner)
{
    // A plain widget paints its palette's Window colour only with this on; the scroll area and the
    // content are cleared so that this colour shows through them.
    owner.setAutoFillBackground(true);
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Window, background());
    owner.setPalette(palette);

    QScrollArea* scroll = makeScrollArea(&owner);
    auto* page = new QVBoxLayout(&owner);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    auto* content = new QWidget;
    AppStyle::clearBackgrounds(*content);
    scroll->setWidget(content);
    return content;
}

namespace {

QAbstractButton* makeCloseButton(QWidget* parent, const QColor& color, int symbolSide, int tapSide)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setFlat(true);
    button->setFixedSize(tapSide, tapSide);
    AppStyle::setButtonLook(*button, AppStyle::ButtonLook{});
    auto* layout = new QHBoxLayout(button);
    // Splits the spare space evenly around the symbol: a side of 22 in a tap area of 44 gives (44
    // - 22) / 2 = 11 on each edge.
    const int margin = (tapSide - symbolSide) / 2;
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* symbol = new QvImageView(button);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->setImage(AssetCatalog::templateImage(AssetCatalog::systemSymbol(QStringLiteral("xmark"))));
    symbol->setTintColor(color);
    symbol->setAspectFit(true);
    layout->addWidget(symbol);
    return button;
}

// The symbol's side in a toolbar item, as the detail, preview and result screens draw it.
constexpr int toolbarSymbolSide = 22;
constexpr int toolbarItemSide = 44;

} // namespace

QAbstractButton* makeCloseButton(QWidget* parent, const QColor& color, int side)
{
    // Five arguments select the private overload. Equal sides make the margin 0, so symbol and tap
    // area coincide.
    return makeCloseButton(parent, color, side, side);
}

QAbstractButton* makeToolbarCloseButton(QWidget* parent)
{
    return makeCloseButton(parent, Qt::white, toolbarSymbolSide, toolbarItemSide);
}

} // namespace ThemeStyle
