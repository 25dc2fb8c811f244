#include "App/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Qt Multimedia's default GStreamer backend needs plugins we do not ship.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvel"));
    QApplication::setOrganizationName(QStringLiteral("Quarnet"));

    MainWindow window;
    window.show();
    return QApplication::exec();
}
