#pragma once

#include <QMainWindow>

// The one window of the application; screens are shown inside it.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};
