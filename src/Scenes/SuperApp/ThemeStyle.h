#pragma once

#include <QWidget>

#include "Extensions/UIKit/UIColor.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QColor>
#include <QFont>
#include <QString>

// The colours and faces the themed screens share.
namespace ThemeStyle {

inline QColor background()
{
    return AppStyle::nightBackground();
}
inline QColor accent()
{
    return UIColor::pink();
}
inline QColor placeholder()
{
    return QColor::fromRgbF(1, 1, 1, 0.1);
}

// "Fredoka-" followed by the capitalised weight ("Medium", "Regular", "Semibold").
inline QFont fredoka(const QString& weight, double pointSize)
{
    return AppFont::named(QStringLiteral("Fredoka-") + weight, pointSize);
}

// Paints `owner` with the theme background and fills it with a frameless scroll area without bars; the
// returned page is the scroll area's content, for the caller's layout.
QWidget* makeScrollingPage(QWidget& owner);

} // namespace ThemeStyle
