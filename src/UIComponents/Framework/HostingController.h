#pragma once

#include "UIComponents/Framework/ViewController.h"

#include <QWidget>

// The widget of a declarative screen: it hears when its screen appears and disappears and asks its host
// to close it.
class HostedView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void onAppear() {}
    virtual void onDisappear() {}

signals:
    // The screen's dismiss action: the hosting controller closes its presentation.
    void dismissRequested();
};

// A controller whose view is one declarative screen's widget; it passes the life cycle on to it and
// dismisses itself when the widget asks.
class HostingController : public ViewController {
    Q_OBJECT

public:
    explicit HostingController(HostedView* rootView, QObject* parent = nullptr);

    HostedView* rootView() const { return m_rootView; }

    void viewDidAppear() override;
    void viewDidDisappear() override;

protected:
    QWidget* loadView() override;

private:
    HostedView* m_rootView;
};
