#include "App/MainWindow.h"

#include "UIComponents/Framework/KeyboardSurfaces.h"
#include "UIComponents/Framework/ViewController.h"

#include <QPointer>

namespace {
// A phone-sized window: the screens are laid out for a portrait phone.
constexpr QSize defaultWindowSize{390, 844};
// The smallest phone at which every screen still holds its layout: below it, labels and buttons of the
// parents' screen meet.
constexpr QSize minimumWindowSize{360, 640};
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvel"));
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
}

MainWindow::~MainWindow()
{
    // The root's view belongs to the root controller.
    if (m_root != nullptr) {
        takeCentralWidget();
    }
}

void MainWindow::setRootViewController(ViewController* root)
{
    if (m_root != nullptr) {
        takeCentralWidget();
    }
    m_root = root;
    // With nothing laid over the screens, Escape takes the shown screen's way out (its close or back
    // button) and Enter its default.
    const QPointer<ViewController> shown = root;
    KeyboardSurfaces::setBase(*this, {.cancel = [shown] { return shown && shown->cancelFromKeyboard(); },
                                      .accept = [shown] { return shown && shown->acceptFromKeyboard(); }});
    root->runAppearanceStep(ViewController::AppearanceStep::willAppear);
    setCentralWidget(root->view());
    root->runAppearanceStep(ViewController::AppearanceStep::didAppear);
}
