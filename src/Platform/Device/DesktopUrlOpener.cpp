#include "Platform/Device/UrlOpener.h"

#include "Platform/Logging/LogLibrary.h"

#include <QDesktopServices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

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
        .readProgramOutput =
            [](const QString& program, const QStringList& arguments) {
                QProcess process;
                process.start(program, arguments, QIODevice::ReadOnly);
                if (!process.waitForFinished(defaultApplicationQueryTimeoutMs) ||
                    process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                    process.kill();
                    process.waitForFinished();
                    return QString();
                }
                return QString::fromLocal8Bit(process.readAllStandardOutput());
            },
        .findProgram = [](const QString& name) { return QStandardPaths::findExecutable(name); },
        .currentDesktop = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")),
        .browserVariable = std::move(browserVariable),
    };
}

DesktopUrlOpener::DesktopUrlOpener(QString settingsFolder, Desktop desktop)
    : m_settingsFolder(std::move(settingsFolder))
    , m_desktop(std::move(desktop))
{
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
        // xdg-open opens a local file or folder by its content type; every other scheme needs an application
        // registered for it, else xdg-open ends in an error the app would never see.
        if (scheme == QLatin1String("file")) {
            return true;
        }
        const QString xdgMime = m_desktop.findProgram(QStringLiteral("xdg-mime"));
        return xdgMime.isEmpty() ||
               !m_desktop
                    .readProgramOutput(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                                                 QStringLiteral("x-scheme-handler/") + scheme})
                    .trimmed()
                    .isEmpty();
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

void DesktopUrlOpener::open(const QUrl& url)
{
    if (!canOpen(url)) {
        return;
    }
    if (url.scheme().compare(QLatin1String(appSettingsScheme), Qt::CaseInsensitive) == 0) {
        openAppSettings();
        return;
    }
    handOver(url);
}

void DesktopUrlOpener::openInApp(const QUrl& url)
{
    open(url);
}

void DesktopUrlOpener::addHandledScheme(const QString& scheme)
{
    m_registeredSchemes.insert(scheme.toLower());
}

void DesktopUrlOpener::handOver(const QUrl& url)
{
    if (m_desktop.openUrl(url)) {
        return;
    }
    // The desktop answered for a handler it could not start: from now on the app says it cannot open the scheme.
    const QString scheme = url.scheme().toLower();
    m_refusedSchemes.insert(scheme);
    Log::error(
        QStringLiteral("The desktop could not open a %1: address; it counts as unhandled from now on").arg(scheme));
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

void DesktopUrlOpener::openAppSettings()
{
    if (const QStringList command = privacySettingsCommand();
        !command.isEmpty() && m_desktop.startProgram(command.front(), command.mid(1))) {
        return;
    }
    handOver(QUrl::fromLocalFile(m_settingsFolder));
}
