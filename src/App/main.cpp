#include "App/AppDelegate.h"
#include "App/RootViewController.h"
#include "App/TopScreen.h"
#include "Managers/AppLovinAdManager.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Qt Multimedia's default GStreamer backend needs plugins we do not ship.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvel"));
    QApplication::setOrganizationName(QStringLiteral("Quarnet"));

    const auto delegate = std::make_shared<AppDelegate>(
        AppDelegate::Services{PlatformSet::current(), AnalyticsManager::shared(), AdjustManager::shared(),
                              UserDefaultsManager::shared(), RemoteConfigService::shared(), AppConfiguration::shared()},
        [] { return std::make_unique<RootViewController>(); });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            delegate->didBecomeActive();
        }
    });
    AppLovinAdManager::setTopScreenCheck([&delegate] { return topScreenAcceptsAd(delegate->rootViewController()); });
    delegate->didFinishLaunching();
    AppLovinAdManager::shared().startLoading();
    return QApplication::exec();
}
