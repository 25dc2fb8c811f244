/*
 * Builds three navigation stacks when the view loads, hands them to the tab bar base class with an
 * icon and a tag each, and reports a selected tab to analytics. The tag ties the two halves
 * together: loading writes it into the item and selection reads it back. The managers are held as
 * plain references, so whoever creates the controller must keep them alive for as long as it
 * lives.
 */
#include "App/RootTabBarController.h"

#include "App/StoryboardFactory.h"
#include "Extensions/UIKit/AppImage.h"
#include "Extensions/UIKit/UIColor.h"
#include "Managers/AnalyticsManager.h"
#include "Scenes/ChooseParents/ChooseParentsViewController.h"
#include "Scenes/Results/ResultsViewController.h"
#include "Scenes/SuperApp/SuperAppViewController.h"
#include "Services/RemoteConfigService.h"
#include "UIComponents/Framework/NavigationController.h"

#include <QPixmap>

namespace {

// The values also equal the tabs' positions in the list built below, although selection goes by
// tag and not by position.
enum TabTag { home = 0, themes = 1, results = 2 };

QIcon tabImage(const QString& name)
{
    return QIcon(QPixmap::fromImage(AssetCatalog::named(name).image.bitmap()));
}

} // namespace

RootTabBarController::RootTabBarController(AppManager& appManager, AnalyticsManager& analyticsManager,
                                           SocialManager& socialManager, RemoteConfigService& remoteConfigService,
                                           QObject* parent)
    : TabBarController(parent)
    , m_appManager(appManager)
    , m_analyticsManager(analyticsManager)
    , m_socialManager(socialManager)
    , m_remoteConfigService(remoteConfigService)
{
}

RootTabBarController::RootTabBarController(AppManager& appManager, AnalyticsManager& analyticsManager,
                                           SocialManager& socialManager, QObject* parent)
    : RootTabBarController(appManager, analyticsManager, socialManager, RemoteConfigService::shared(), parent)
{
}

void RootTabBarController::viewDidLoad()
{
    auto homeNavigation = std::make_unique<NavigationController>(StoryboardFactory::chooseParents());
    homeNavigation->setNavigationBarHidden(true);
    homeNavigation->setInteractivePopGestureEnabled(false);

    // The tabs are added one at a time because a braced list would copy its elements, and a
    // unique_ptr cannot be copied.
    std::vector<std::pair<std::unique_ptr<ViewController>, TabBarItem>> tabs;
    tabs.emplace_back(std::move(homeNavigation), TabBarItem{QString(), tabImage(QStringLiteral("home_tab")), home});
    tabs.emplace_back(
        std::make_unique<NavigationController>(std::make_unique<SuperAppViewController>(m_appManager, m_socialManager)),
        TabBarItem{QString(), tabImage(QStringLiteral("superapp_tab")), themes});
    tabs.emplace_back(
        std::make_unique<NavigationController>(std::make_unique<ResultsViewController>(m_appManager, m_socialManager)),
        TabBarItem{QString(), tabImage(QStringLiteral("history_tab")), results});

    setTintColor(UIColor::fromHex(QStringLiteral("#E30C80")));
    setViewControllers(std::move(tabs));
    // The flag is read once, at load; a value that changes later does not move the bar of this
    // controller.
    setTabBarHidden(!m_remoteConfigService.boolean(QStringLiteral("tab_bar_enabled")));
}

// An item with tag 1 sends "themes_tab", although its picture is "superapp_tab": event names
// follow the tags, not the images. An unknown tag sends nothing.
void RootTabBarController::didSelect(const TabBarItem& item)
{
    switch (item.tag) {
    case home:
        m_analyticsManager.send(QStringLiteral("home_tab"));
        break;
    case themes:
        m_analyticsManager.send(QStringLiteral("themes_tab"));
        break;
    case results:
        m_analyticsManager.send(QStringLiteral("results_tab"));
        break;
    default:
        break;
    }
}
