#pragma once

#include "App/AppManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Managers/Logger.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "UIComponents/Framework/ViewController.h"

#include <memory>

// The root of the window for the whole life of the process. It builds the services the screens share,
// shows the launch screen, brings the celebrity catalogue up to date when it must, and then routes once
// to the onboarding, the picture-upload screen or the tab controller.
class RootViewController final : public ViewController {
    Q_OBJECT

public:
    struct Managers {
        AnalyticsManager& analyticsManager;
        ParentsManager& parentsManager;
        CelebritiesManager& celebritiesManager;
        UserDefaultsManager& userDefaultsManager;
    };

    explicit RootViewController(QObject* parent = nullptr);
    RootViewController(Managers managers, std::shared_ptr<AppManager> appManager,
                       std::shared_ptr<SocialManager> socialManager, QObject* parent = nullptr);
    ~RootViewController() override;

    void viewDidLoad() override;
    void startLaunch();
    void routeToMainScreen(ViewController* from);

    AppManager& appManager() const { return *m_appManager; }
    SocialManager& socialManager() const { return *m_socialManager; }
    // The screen the root shows now: the launch screen, then the routed one.
    ViewController* currentChild() const { return m_child.get(); }

    // The services a root builds, each made in its turn: the logger, the three backend services, the three
    // sharing services, then the two managers over them.
    struct ServiceGraph {
        std::shared_ptr<AppManager> appManager;
        std::shared_ptr<SocialManager> socialManager;
    };
    static ServiceGraph makeServiceGraph();
    // The main tabs of the picture-upload screen, over a second graph that lives exactly as long as they do.
    static std::unique_ptr<ViewController> makeMainTabs(AnalyticsManager& analyticsManager);

private:
    struct SharedServices {
        Managers managers;
        ServiceGraph services;
    };
    // The plain initialiser's services: the process-wide managers first, then the graph.
    static SharedServices sharedServices();
    RootViewController(SharedServices shared, QObject* parent);

    // Refreshes a stale catalogue, or warms the highlighted pictures of a current one, then routes.
    void decideOnCatalogue(ViewController* launch, bool isRetry);
    void tellCatalogueFailure(ViewController* launch, const AnyError& error, bool isRetry);
    void prefetchThenRoute(ViewController* launch);
    // The route is taken on a later turn of the main queue, never inside the completion that allows it.
    void routeOnNextTurn(ViewController* launch);
    void embed(std::unique_ptr<ViewController> child);

    Managers m_managers;
    std::shared_ptr<AppManager> m_appManager;
    std::shared_ptr<SocialManager> m_socialManager;
    std::unique_ptr<ViewController> m_child;
    // Children that a route did not replace: they stay embedded under the routed screen.
    std::vector<std::unique_ptr<ViewController>> m_formerChildren;
};
