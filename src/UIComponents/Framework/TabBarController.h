#pragma once

#include "UIComponents/Framework/ViewController.h"
#include "UIComponents/Style/AppStyle.h"

#include <QIcon>

class QStackedLayout;
class QTabBar;

// Tabs, each a screen; the bar below selects one. Every tap on a tab is reported, also on the tab that is
// already selected.
class TabBarController : public ViewController {
    Q_OBJECT

public:
    struct TabBarItem {
        QString title;
        QIcon image;
        int tag = 0;
    };

    explicit TabBarController(QObject* parent = nullptr);
    ~TabBarController() override;

    void setViewControllers(std::vector<std::pair<std::unique_ptr<ViewController>, TabBarItem>> tabs);
    std::vector<ViewController*> viewControllers() const;
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;

    QTabBar* tabBar();
    // The colour of the selected tab's image; the other images are grey.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);
    bool isTabBarHidden() const;
    void setTabBarHidden(bool hidden);

protected:
    std::vector<ViewController*> childrenShownWithView() const override;
    QWidget* loadView() override;
    // A tap on the tab of `item`.
    virtual void didSelect(const TabBarItem& item) { Q_UNUSED(item); }

private:
    void tintTabImages();

    std::vector<std::unique_ptr<ViewController>> m_controllers;
    std::vector<TabBarItem> m_items;
    QStackedLayout* m_stackLayout = nullptr;
    QTabBar* m_tabBar = nullptr;
    int m_selectedIndex = 0;
    QColor m_tintColor = AppStyle::text();
};
