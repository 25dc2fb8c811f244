#pragma once

#include "Extensions/UIKit/UIColor.h"
#include "UIComponents/LazyStack/LazyStack.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QWidget;

// The colours, faces and shared pieces of the themed screens, from the themes home to the result.
namespace ThemeStyle {

// The dark page behind every themed screen (#070A25).
inline QColor background()
{
    return AppStyle::nightBackground();
}
// The input slots' cards and the picture sheets.
inline QColor cardBackground()
{
    return AppStyle::sheetBackground();
}
inline QColor accent()
{
    return UIColor::pink();
}
// White at 10 %: where a picture is still loading, failed, or is missing; also the fill of round buttons
// and rows drawn on the dark page.
inline QColor placeholder()
{
    return {255, 255, 255, 26};
}
// White at 20 %: what is drawn faint on purpose (a slot's icons, the sheets' close, a preview still loading).
inline QColor faintWhite()
{
    return {255, 255, 255, 51};
}
// The caption under a slot's picture.
inline QColor captionText()
{
    return {107, 114, 180};
}

// "Fredoka-" followed by the capitalised weight ("Medium", "Regular", "Semibold").
inline QFont fredoka(const QString& weight, double pointSize)
{
    return AppFont::named(QStringLiteral("Fredoka-") + weight, pointSize);
}

// Plain text in white straight on the view behind it, in the named face of AppFont.
QLabel* makeLabel(const QString& text, const QString& fontName, double pointSize, QWidget* parent);
// The height of one line of `makeLabel`'s text: what a lazy list needs to place a row before it is made.
int lineHeight(const QString& fontName, double pointSize);

// A frameless scroll area without bars that shows the page behind it, as the themed screens scroll.
QScrollArea* makeScrollArea(QWidget* parent);
// Paints `owner` with the theme background and fills it with a frameless scroll area without bars; the
// returned page is the scroll area's content, for the caller's layout.
QWidget* makeScrollingPage(QWidget& owner);

// The content of a themed tab's vertical scroll area: sections 20 points apart, the first 100 points under
// the top, the last 120 points above the bottom, each made by `makeSection` as it comes into view.
LazyStack* makeSectionList(LazyStack::MakeItem makeSection, LazyStack::UpdateItem updateSection);
// A section's title: one line, white, Fredoka "medium" 22 points, 20 points in from the leading edge.
QLabel* makeSectionTitle(const QString& text, QWidget* parent);
int sectionTitleHeight();

// A row of cards that scrolls sideways without bars, `height` points high: the cards 15 apart and 20 from
// the row's ends, each made by `makeCard` as it comes into view. The caller lists the cards in `cards` and
// lays out `scrollArea`.
struct CardRow {
    QScrollArea* scrollArea;
    LazyStack* cards;
};
CardRow makeCardRow(QWidget* parent, int height, LazyStack::MakeItem makeCard, LazyStack::UpdateItem updateCard = {});

// A flat button showing the "xmark" symbol in `color`, `side` points square.
QAbstractButton* makeCloseButton(QWidget* parent, const QColor& color, int side);
// The close item of a screen's toolbar: the white "xmark" centred in the 44-point square a toolbar item
// takes as its tap area.
QAbstractButton* makeToolbarCloseButton(QWidget* parent);

} // namespace ThemeStyle
