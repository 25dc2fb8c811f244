#include "App/MainWindow.h"

#include "UIComponents/Framework/ViewController.h"

namespace {
// A phone-sized window: the screens are laid out for a portrait phone.
constexpr QSize defaultWindowSize{390, 844};
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvel"));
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
    root->runAppearanceStep(ViewController::AppearanceStep::willAppear);
    setCentralWidget(root->view());
    root->runAppearanceStep(ViewController::AppearanceStep::didAppear);
}
