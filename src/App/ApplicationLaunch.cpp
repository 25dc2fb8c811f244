#include "App/ApplicationLaunch.h"

#include "App/RootViewController.h"
#include "App/TopScreen.h"
#include "Managers/AppLovinAdManager.h"

void prepareApplicationProcess()
{
    // Qt Multimedia's default GStreamer backend needs plugins we do not ship.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

std::shared_ptr<AppDelegate> launchApplication(QApplication& application)
{
    QApplication::setApplicationName(QStringLiteral("corvel"));
    QApplication::setOrganizationName(QStringLiteral("Quarnet"));

    const auto delegate = std::make_shared<AppDelegate>(
        AppDelegate::Services{PlatformSet::current(), AnalyticsManager::shared(), AdjustManager::shared(),
                              UserDefaultsManager::shared(), RemoteConfigService::shared(), AppConfiguration::shared()},
        [] { return std::make_unique<RootViewController>(); });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged,
                     [weak = std::weak_ptr(delegate)](Qt::ApplicationState state) {
                         const auto alive = weak.lock();
                         if (alive && state == Qt::ApplicationActive) {
                             alive->didBecomeActive();
                         }
                     });
    AppLovinAdManager::setTopScreenCheck([weak = std::weak_ptr(delegate)] {
        const auto alive = weak.lock();
        return topScreenAcceptsAd(alive ? alive->rootViewController() : nullptr);
    });
    delegate->didFinishLaunching();
    AppLovinAdManager::shared().startLoading();
    return delegate;
}
