/*
 * Prepares a widget as a themed page: it paints the owner, fills it with a scroll area and returns
 * the inner widget for the caller to lay out.
 */
#include "Scenes/SuperApp/ThemeStyle.h"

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
    // Lets the content follow the viewport's width; otherwise it would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the scroll area and its content are transparent, so the owner's colour shows through.
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* page = new QVBoxLayout(&owner);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    auto* content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(content);
    return content;
}

} // namespace ThemeStyle
