#include "App/AppDelegate.h"
#include "App/RootViewController.h"
#include "App/TopScreen.h"
#include "Managers/AppLovinAdManager.h"
#include "UIComponents/Style/AppStyle.h"

#include <QApplication>
#include <QLoggingCategory>

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Qt Multimedia and the window system announce what they probe on every start: no audio server, no window
// size hints. Nothing the user or the app can act on; everything else Qt says is passed on.
void dropStartupNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("PulseAudioService:")) ||
        message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    qtDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt Multimedia's default GStreamer backend needs plugins we do not ship.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Qt Multimedia prints its probing of hardware decoders as plain debug output; the app's own lines go
    // through its log, never through Qt's debug output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\nqt.multimedia.*.debug=false"));
    qtDefaultHandler = qInstallMessageHandler(dropStartupNotices);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvel"));
    QApplication::setOrganizationName(QStringLiteral("Quarnet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Corvel"));
    AppStyle::install(application);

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
