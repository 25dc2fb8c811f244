#pragma once

#include <QMainWindow>

class ViewController;

// The one window of the application; every screen is shown inside it, under its root controller. It opens
// at the phone's size and shrinks no smaller than the smallest phone the screens are laid out for.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    ViewController* rootViewController() const { return m_root; }
    // Shows the root's view as the window's content; the root stays owned by its creator.
    void setRootViewController(ViewController* root);

private:
    ViewController* m_root = nullptr;
};
