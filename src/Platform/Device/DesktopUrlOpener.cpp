#include "Platform/Device/UrlOpener.h"

#include "Platform/Logging/LogLibrary.h"

#include <QDesktopServices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// The desktops whose settings program has a page for privacy, and how to open it there.
struct PrivacySettingsProgram {
    const char* desktop;
    const char* program;
    const char* page;
};
constexpr std::array privacySettingsPrograms{
    PrivacySettingsProgram{"GNOME", "gnome-control-center", "privacy"},
};

// Without xdg-open Qt hands every URL to the launcher of the running desktop, and web addresses, when there is
// none, to the first of these browsers it finds.
struct DesktopLauncher {
    const char* desktop;
    const char* program;
};
constexpr std::array desktopLaunchers{
    DesktopLauncher{"KDE", "kde-open5"},
    DesktopLauncher{"KDE", "kfmclient"},
    DesktopLauncher{"GNOME", "gnome-open"},
};
constexpr std::array webBrowsers{"google-chrome", "firefox", "mozilla", "opera"};

// How long asking xdg-mime for a scheme's default application may take before the answer counts as none.
constexpr int defaultApplicationQueryTimeoutMs = 3000;

// Kills the programs still running under `processes`, their output unread, and deletes it.
void endPrograms(QObject* processes)
{
    for (auto* process : processes->findChildren<QProcess*>()) {
        process->disconnect();
        process->kill();
        process->waitForFinished();
    }
    delete processes;
}

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

DesktopUrlOpener::Desktop DesktopUrlOpener::Desktop::system()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString browserVariable = environment.value(QStringLiteral("DEFAULT_BROWSER"));
    if (browserVariable.isEmpty()) {
        browserVariable = environment.value(QStringLiteral("BROWSER"));
    }
    return {
        .openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        .startProgram = [](const QString& program,
                           const QStringList& arguments) { return QProcess::startDetached(program, arguments); },
        // The programs run as processes of the main thread's event loop, owned by the desktop: dropping it
        // ends those still running, so nothing outlives the opener.
        .readProgramOutput =
            [processes = std::shared_ptr<QObject>(new QObject, endPrograms)](
                const QString& program, const QStringList& arguments, ProgramOutput output) {
                auto* process = new QProcess(processes.get());
                const auto finish = [process, output](const QString& printed) {
                    process->disconnect();
                    process->deleteLater();
                    Dispatch::onMain([output, printed] { output(printed); });
                };
                QObject::connect(process, &QProcess::finished, process,
                                 [process, finish](int exitCode, QProcess::ExitStatus status) {
                                     finish(status == QProcess::NormalExit && exitCode == 0
                                                ? QString::fromLocal8Bit(process->readAllStandardOutput())
                                                : QString());
                                 });
                QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
                    if (error == QProcess::FailedToStart) {
                        finish(QString());
                    }
                });
                QTimer::singleShot(defaultApplicationQueryTimeoutMs, process, [process] { process->kill(); });
                process->start(program, arguments, QIODevice::ReadOnly);
            },
        .findProgram = [](const QString& name) { return QStandardPaths::findExecutable(name); },
        .currentDesktop = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")),
        .browserVariable = std::move(browserVariable),
    };
}

QStringList DesktopUrlOpener::queriedSchemes()
{
    return {QStringLiteral("https"),
            QStringLiteral("http"),
            QStringLiteral("mailto"),
            QStringLiteral("instagram"),
            QStringLiteral("instagram-stories"),
            QStringLiteral("snapchat"),
            QStringLiteral("tiktok")};
}

DesktopUrlOpener::DesktopUrlOpener(QString settingsFolder, Desktop desktop, const QStringList& prefetchedSchemes)
    : m_settingsFolder(std::move(settingsFolder))
    , m_desktop(std::move(desktop))
{
    for (const QString& scheme : prefetchedSchemes) {
        if (const QString xdgMime = defaultApplicationQuery(scheme); !xdgMime.isEmpty()) {
            askDefaultApplication(xdgMime, scheme);
        }
    }
}

bool DesktopUrlOpener::canOpen(const QUrl& url) const
{
    return url.isValid() && desktopHandles(url.scheme().toLower());
}

bool DesktopUrlOpener::desktopHandles(const QString& scheme) const
{
    if (scheme.isEmpty() || m_refusedSchemes.contains(scheme)) {
        return false;
    }
    if (m_registeredSchemes.contains(scheme)) {
        return true;
    }
    if (scheme == QLatin1String(appSettingsScheme)) {
        return !privacySettingsCommand().isEmpty() || desktopHandles(QStringLiteral("file"));
    }
    if (!m_desktop.findProgram(QStringLiteral("xdg-open")).isEmpty()) {
        const QString xdgMime = defaultApplicationQuery(scheme);
        if (xdgMime.isEmpty()) {
            return true;
        }
        // Asked again each time, so a program installed or removed since shows in the next answer.
        askDefaultApplication(xdgMime, scheme);
        return m_defaultApplications.value(scheme, true);
    }
    const QStringList desktops = m_desktop.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const DesktopLauncher& launcher : desktopLaunchers) {
        if (desktops.contains(QLatin1String(launcher.desktop), Qt::CaseInsensitive) &&
            !m_desktop.findProgram(QLatin1String(launcher.program)).isEmpty()) {
            return true;
        }
    }
    if (!isWebScheme(scheme)) {
        return false;
    }
    if (!m_desktop.browserVariable.isEmpty() && !m_desktop.findProgram(m_desktop.browserVariable).isEmpty()) {
        return true;
    }
    return std::ranges::any_of(
        webBrowsers, [this](const char* browser) { return !m_desktop.findProgram(QLatin1String(browser)).isEmpty(); });
}

QString DesktopUrlOpener::defaultApplicationQuery(const QString& scheme) const
{
    // xdg-open opens a local file or folder by its content type; every other scheme needs an application
    // registered for it, else xdg-open ends in an error the app would never see.
    if (scheme.isEmpty() || scheme == QLatin1String("file") || scheme == QLatin1String(appSettingsScheme) ||
        m_registeredSchemes.contains(scheme) || m_desktop.findProgram(QStringLiteral("xdg-open")).isEmpty()) {
        return {};
    }
    return m_desktop.findProgram(QStringLiteral("xdg-mime"));
}

void DesktopUrlOpener::askDefaultApplication(const QString& xdgMime, const QString& scheme,
                                             std::function<void(bool handled)> answered) const
{
    const bool alreadyAsked = m_pendingQuestions.contains(scheme);
    auto& waiting = m_pendingQuestions[scheme];
    if (answered) {
        waiting.push_back(std::move(answered));
    }
    if (alreadyAsked) {
        return;
    }
    m_desktop.readProgramOutput(
        xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme},
        [this, watch = m_lifetime.watch(), scheme](const QString& printed) {
            if (watch.expired()) {
                return;
            }
            const bool handled = !printed.trimmed().isEmpty();
            m_defaultApplications.insert(scheme, handled);
            for (const auto& answer : m_pendingQuestions.take(scheme)) {
                answer(handled);
            }
        });
}

void DesktopUrlOpener::open(const QUrl& url, OpenCompletion completion)
{
    const auto tell = [completion = std::move(completion)](bool opened) {
        if (completion) {
            Dispatch::onMain([completion, opened] { completion(opened); });
        }
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()) {
        tell(false);
        return;
    }
    if (scheme == QLatin1String(appSettingsScheme)) {
        tell(desktopHandles(scheme) && openAppSettings());
        return;
    }
    const QString xdgMime = m_refusedSchemes.contains(scheme) ? QString() : defaultApplicationQuery(scheme);
    if (xdgMime.isEmpty()) {
        tell(desktopHandles(scheme) && handOver(url));
        return;
    }
    // Whatever canOpen last heard, xdg-mime is asked again: a default application removed since would leave
    // xdg-open failing unseen, one installed since would be refused.
    askDefaultApplication(xdgMime, scheme, [this, url, tell](bool handled) {
        if (!handled) {
            Log::info(QStringLiteral("The desktop has no application for %1: addresses").arg(url.scheme()));
        }
        tell(handled && handOver(url));
    });
}

void DesktopUrlOpener::openInApp(const QUrl& url, OpenCompletion completion)
{
    open(url, std::move(completion));
}

void DesktopUrlOpener::addHandledScheme(const QString& scheme)
{
    m_registeredSchemes.insert(scheme.toLower());
}

bool DesktopUrlOpener::handOver(const QUrl& url)
{
    if (m_desktop.openUrl(url)) {
        return true;
    }
    // The desktop answered for a handler it could not start: from now on the app says it cannot open the scheme.
    const QString scheme = url.scheme().toLower();
    m_refusedSchemes.insert(scheme);
    Log::error(
        QStringLiteral("The desktop could not open a %1: address; it counts as unhandled from now on").arg(scheme));
    return false;
}

QStringList DesktopUrlOpener::privacySettingsCommand() const
{
    const QStringList desktops = m_desktop.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const PrivacySettingsProgram& settings : privacySettingsPrograms) {
        if (desktops.contains(QLatin1String(settings.desktop), Qt::CaseInsensitive)) {
            if (QString program = m_desktop.findProgram(QLatin1String(settings.program)); !program.isEmpty()) {
                return {program, QLatin1String(settings.page)};
            }
        }
    }
    return {};
}

bool DesktopUrlOpener::openAppSettings()
{
    if (const QStringList command = privacySettingsCommand();
        !command.isEmpty() && m_desktop.startProgram(command.front(), command.mid(1))) {
        return true;
    }
    return handOver(QUrl::fromLocalFile(m_settingsFolder));
}
