#include "App/ApplicationLaunch.h"

#include "App/RootViewController.h"
#include "App/TopScreen.h"
#include "Managers/AppLovinAdManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/RealmManager.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Logging/LogLibrary.h"
#include "UIComponents/Style/AppStyle.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <signal.h>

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

void prepareApplicationProcess()
{
    // Qt Multimedia's default GStreamer backend needs plugins we do not ship.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Qt Multimedia prints its probing of hardware decoders as plain debug output; the app's own lines go
    // through its log, never through Qt's debug output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\nqt.multimedia.*.debug=false"));
    qtDefaultHandler = qInstallMessageHandler(dropStartupNotices);
    // Qt Multimedia turns video frames into pictures with OpenGL, whose compiled shaders Qt and the Mesa driver
    // would keep in the desktop's cache folders. Every file the app writes lives under its home, and the few
    // shaders compile in moments at each start.
    QApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    QApplication::setApplicationName(QStringLiteral("corvel"));
    QApplication::setOrganizationName(QStringLiteral("Quarnet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Corvel"));
}

namespace {

// Whether the lock file names a process that runs now on this machine: only then does another copy hold it.
bool namesALiveProcessHere(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0) {
        return false;
    }
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        return false;
    }
    // EPERM: the process runs under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

constexpr std::chrono::milliseconds retryPause{100};

std::chrono::milliseconds ageOf(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    return std::chrono::milliseconds(std::abs(modified.msecsTo(QDateTime::currentDateTimeUtc())));
}

} // namespace

QLockFile::LockError tryHomeLock(QLockFile& lock)
{
    return lock.tryLock() ? QLockFile::NoError : lock.error();
}

HomeFolderLock lockHomeFolder(const LockAttempt& attempt)
{
    const QString path = QDir(Home::path()).filePath(QStringLiteral("corvel.lock"));
    HomeFolderLock result;
    QStringList& findings = result.findings;
    if (const QFileInfo existing(path); existing.isDir() && !existing.isSymLink()) {
        const QString aside = FileSystem::moveAside(path);
        findings << QStringLiteral("The lock file %1 was a folder; moved to %2").arg(path, aside);
    }
    auto lock = std::make_unique<QLockFile>(path);
    // However long the app runs, its lock holds: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    for (;;) {
        const QLockFile::LockError error = attempt(*lock);
        if (error == QLockFile::NoError) {
            result.lock = std::move(lock);
            break;
        }
        if (error != QLockFile::LockFailedError) {
            // A read-only home or a full disk: the stores say what is wrong when they cannot save.
            findings << QStringLiteral("The home folder cannot hold its lock file %1 (%2); starting without it")
                            .arg(path, error == QLockFile::PermissionError ? QStringLiteral("no permission")
                                                                           : QStringLiteral("cannot be written"));
            break;
        }
        if (namesALiveProcessHere(*lock)) {
            result.anotherCopyRuns = true;
            break;
        }
        // An unreadable lock file is what a crash or power cut between its creation and its write leaves; a
        // young one may be a second copy still writing it.
        if (const auto age = ageOf(path); age < homeLockWritingTime) {
            QThread::msleep(static_cast<unsigned long>(std::min(homeLockWritingTime - age, retryPause).count()));
            continue;
        }
        if (!lock->removeStaleLockFile() && QFileInfo::exists(path)) {
            findings << QStringLiteral("The stale lock file %1 cannot be removed; starting without it").arg(path);
            break;
        }
        findings << QStringLiteral("The lock file %1 named no running copy; taken over").arg(path);
    }
    return result;
}

void HomeFolderLock::logFindings() const
{
    for (const QString& finding : findings) {
        Log::error(finding);
    }
}

int refuseSecondCopy()
{
    const QString message =
        localized(QStringLiteral("launch.alreadyRunning")).arg(QDir::toNativeSeparators(Home::path()));
    std::fprintf(stderr, "corvel: %s\n", qPrintable(message.simplified()));
    // The app's look on this window alone: nothing else of the app runs.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), message, QMessageBox::Ok);
    box.setStyle(fusion.get());
    box.setPalette(AppStyle::palette());
    box.setStyleSheet(AppStyle::styleSheet());
    box.exec();
    return 1;
}

void closeWindowOverItsDialogs(QWidget& window)
{
    if (QApplication::activeModalWidget() == nullptr) {
        return;
    }
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(shown); dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    }
    // On the next turn: a dialog's own event loop, run by a screen's code, first returns to it.
    Dispatch::onMain([window = QPointer(&window)] {
        if (window) {
            window->close();
        }
    });
}

ApplicationRun::ApplicationRun(QApplication& application, std::optional<PlatformSet> platform)
    : m_platform(std::move(platform))
{
    AppStyle::install(application);

    m_delegate = std::make_shared<AppDelegate>(
        AppDelegate::Services{PlatformSet::current(), AnalyticsManager::shared(), AdjustManager::shared(),
                              UserDefaultsManager::shared(), RemoteConfigService::shared(), AppConfiguration::shared()},
        [] { return std::make_unique<RootViewController>(); });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged,
                     [weak = std::weak_ptr(m_delegate)](Qt::ApplicationState state) {
                         const auto alive = weak.lock();
                         if (alive && state == Qt::ApplicationActive) {
                             alive->didBecomeActive();
                         }
                     });
    AppLovinAdManager::setTopScreenCheck([weak = std::weak_ptr(m_delegate)] {
        const auto alive = weak.lock();
        return topScreenAcceptsAd(alive ? alive->rootViewController() : nullptr);
    });
    m_delegate->didFinishLaunching();
    // Before the user can start a generation; a history that was not read whole cannot tell which media no
    // record holds, so then every file stays.
    if (RealmManager::shared().openedWhole()) {
        BabyGenerationManager::shared().removeUnrecordedAttempts();
    }
    AppLovinAdManager::shared().startLoading();
    if (QWidget* window = m_delegate->window(); window != nullptr && window->windowHandle() != nullptr) {
        m_closeRequests = WindowCloseRequests::install(*window->windowHandle(), [window = QPointer(window)] {
            if (window) {
                closeWindowOverItsDialogs(*window);
            }
        });
    }
}

ApplicationRun::~ApplicationRun()
{
    // First, so the background step of a generation stops at its next frame instead of writing two videos
    // nobody will see (its files go with it), and the set's pictures and face checks stop at their next
    // step; they wind down while the windows go. Then the set's threads are waited for and the set goes.
    BabyGenerationManager::shared().abandonGenerations();
    PlatformSet::requestStop();
    m_delegate.reset();
}
