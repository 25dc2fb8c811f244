/*
 * Works out a picture scale that never falls below 3.0: screen ratio 2 gives 3.0, ratio 4 gives
 * 4.0.
 */
#include "Extensions/UIScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace UIScreen {

double mainScale(const QWidget* view)
{
    const QScreen* screen = view != nullptr ? view->screen() : QGuiApplication::primaryScreen();
    return std::max(phoneScale, screen != nullptr ? screen->devicePixelRatio() : 1.0);
}

} // namespace UIScreen
