#include "App/MainWindow.h"

#include <QLabel>

namespace {
// A phone-sized window: the screens are laid out for a portrait phone.
constexpr QSize defaultWindowSize{390, 844};
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("corvel"));
    auto* title = new QLabel(QStringLiteral("corvel"), this);
    title->setAlignment(Qt::AlignCenter);
    setCentralWidget(title);
    resize(defaultWindowSize);
}
