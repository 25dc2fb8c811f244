#pragma once

#include "UIComponents/Framework/ViewController.h"

#include <functional>

// Hosts a declarative screen's widget: the widget fills the controller's whole view, and the screen hears
// when it comes on and goes off screen.
class HostingController : public ViewController {
    Q_OBJECT

public:
    using ViewFactory = std::function<QWidget*()>;

    explicit HostingController(ViewFactory makeRootView, QObject* parent = nullptr);

    QWidget* rootView() const { return m_rootView; }

    void viewWillAppear() override;
    void viewDidDisappear() override;

signals:
    void appearing();
    void disappeared();

protected:
    QWidget* loadView() override;

private:
    ViewFactory m_makeRootView;
    QWidget* m_rootView = nullptr;
};
