/*
 * Asks Qt for the active window of this application.
 */
#include "Extensions/UIApplication.h"

#include <QApplication>

namespace UIApplication {

QWidget* firstKeyWindow()
{
    return QApplication::activeWindow();
}

} // namespace UIApplication
