/*
 * Builds the widgets shared by the themed screens: labels, scroll areas, section lists, card rows
 * and close buttons. Text goes through AppFont and colours through AppStyle, so the pieces follow
 * the app's look. Heights are computed from the same font name and size that the labels use, which
 * lets a lazy list place a row before its label exists. Ownership follows Qt's parents: a scroll
 * area owns the content set on it, and makeSectionList() returns a stack without a parent, for the
 * caller to place.
 */
#include "UIComponents/Style/ThemeStyle.h"

#include "Platform/Foundation/AssetImage.h"
#include "UIComponents/Designable/QvImageView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ThemeStyle {

QLabel* makeLabel(const QString& text, const QString& fontName, double pointSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text shows characters such as "<" as typed; QLabel's automatic mode could take the
    // text for markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppFont::named(fontName, pointSize));
    AppStyle::setTextColor(*label, AppStyle::text());
    return label;
}

// Measures an "X" in the very font makeLabel() would pick, including the fallback when the family
// is not installed. The huge rectangle keeps the text from being limited by it.
int lineHeight(const QString& fontName, double pointSize)
{
    // As a label measures its text; a single line's height does not depend on the letters.
    constexpr int unbounded = 1 << 20;
    return QFontMetrics(AppFont::named(fontName, pointSize))
        .boundingRect(QRect(0, 0, unbounded, unbounded), Qt::AlignLeft, QStringLiteral("X"))
        .height();
}

QScrollArea* makeScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is resized with the viewport, so its layout follows the screen's width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppStyle::clearBackgrounds(*scroll);
    return scroll;
}

QWidget* makeScrollingPage(QWidget& owner)
{
    // The window colour is painted only with auto-fill on; everything above it is transparent, so
    // this is the colour seen behind the page.
    owner.setAutoFillBackground(true);
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Window, background());
    owner.setPalette(palette);

    QScrollArea* scroll = makeScrollArea(&owner);
    // This becomes the owner's layout, so the owner must not have one yet.
    auto* page = new QVBoxLayout(&owner);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    // Created without a parent because setWidget() below hands it to the scroll area, which
    // deletes it.
    auto* content = new QWidget;
    AppStyle::clearBackgrounds(*content);
    scroll->setWidget(content);
    return content;
}

namespace {

const QString sectionTitleFontName = QStringLiteral("Fredoka-Medium");
constexpr double sectionTitlePointSize = 22;
// How far titles and rows stand from the leading edge.
constexpr int edgePadding = 20;

} // namespace

LazyStack* makeSectionList(LazyStack::MakeItem makeSection, LazyStack::UpdateItem updateSection)
{
    constexpr int sectionSpacing = 20;
    constexpr int topPadding = 100;
    constexpr int bottomPadding = 120;
    return new LazyStack(Qt::Vertical, sectionSpacing, QMargins(0, topPadding, 0, bottomPadding),
                         std::move(makeSection), std::move(updateSection));
}

QLabel* makeSectionTitle(const QString& text, QWidget* parent)
{
    QLabel* title = makeLabel(text, sectionTitleFontName, sectionTitlePointSize, parent);
    // Fixing the height to the computed one keeps the real title in step with the space a list
    // reserves for it.
    title->setFixedHeight(sectionTitleHeight());
    title->setContentsMargins(edgePadding, 0, 0, 0);
    return title;
}

int sectionTitleHeight()
{
    return lineHeight(sectionTitleFontName, sectionTitlePointSize);
}

CardRow makeCardRow(QWidget* parent, int height, LazyStack::MakeItem makeCard, LazyStack::UpdateItem updateCard)
{
    constexpr int cardSpacing = 15;
    QScrollArea* scroll = makeScrollArea(parent);
    scroll->setFixedHeight(height);
    auto* cards = new LazyStack(Qt::Horizontal, cardSpacing, QMargins(edgePadding, 0, edgePadding, 0),
                                std::move(makeCard), std::move(updateCard));
    scroll->setWidget(cards);
    // Both pointers are for use only: the scroll area owns the stack and belongs to the parent
    // passed in.
    return {scroll, cards};
}

namespace {

QAbstractButton* makeCloseButton(QWidget* parent, const QColor& color, int symbolSide, int tapSide)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setFlat(true);
    button->setFixedSize(tapSide, tapSide);
    // The default look has no fill and no padding, which replaces the application sheet's 10 and
    // 16 pixel padding around the symbol.
    AppStyle::setButtonLook(*button, AppStyle::ButtonLook{});
    auto* layout = new QHBoxLayout(button);
    // Centres the symbol: 22 in a tap side of 44 leaves 11 on each side, and equal sides leave 0.
    // The symbol must not be larger than the tap area, or the margin turns negative.
    const int margin = (tapSide - symbolSide) / 2;
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* symbol = new QvImageView(button);
    // The image covers part of the button, so it lets mouse events through for the button to
    // receive the click.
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
    // The fourth argument selects the helper above; symbol and tap area are the same size here.
    return makeCloseButton(parent, color, side, side);
}

QAbstractButton* makeToolbarCloseButton(QWidget* parent)
{
    return makeCloseButton(parent, Qt::white, toolbarSymbolSide, toolbarItemSide);
}

} // namespace ThemeStyle
