#pragma once

#include "UIComponents/Framework/ViewController.h"

class NavigationBar;
class QLabel;
class QPushButton;
class QStackedLayout;

// A stack of screens: the top one is shown; a bar above it shows its title and a back button unless the
// bar is hidden.
class NavigationController : public ViewController {
    Q_OBJECT

public:
    explicit NavigationController(std::unique_ptr<ViewController> root, QObject* parent = nullptr);
    ~NavigationController() override;

    void pushViewController(std::unique_ptr<ViewController> controller);
    // Pops the top screen; the root stays.
    void popViewController();
    ViewController* topViewController() const;
    std::vector<ViewController*> viewControllers() const;

    // The bar over the top screen, which extends under it.
    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden);
    // The swipe-back gesture; the desktop has none, but screens still turn it off.
    bool isInteractivePopGestureEnabled() const { return m_interactivePopGestureEnabled; }
    void setInteractivePopGestureEnabled(bool enabled) { m_interactivePopGestureEnabled = enabled; }

protected:
    std::vector<ViewController*> childrenShownWithView() const override { return {topViewController()}; }
    QWidget* loadView() override;

private:
    // Shows the top of the stack in place of `previous`, with both screens' appearance steps.
    void showTop(ViewController& previous);
    void updateBar();

    std::vector<std::unique_ptr<ViewController>> m_stack;
    QStackedLayout* m_stackLayout = nullptr;
    NavigationBar* m_bar = nullptr;
    QLabel* m_barTitle = nullptr;
    QPushButton* m_backButton = nullptr;
    bool m_navigationBarHidden = false;
    bool m_interactivePopGestureEnabled = true;
};
