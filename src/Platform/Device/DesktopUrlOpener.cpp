#include "Platform/Device/UrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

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

} // namespace

DesktopUrlOpener::Desktop DesktopUrlOpener::Desktop::system()
{
    return {
        .openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); },
        .startProgram = [](const QString& program,
                           const QStringList& arguments) { return QProcess::startDetached(program, arguments); },
        .findProgram = [](const QString& name) { return QStandardPaths::findExecutable(name); },
        .currentDesktop = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CURRENT_DESKTOP")),
    };
}

DesktopUrlOpener::DesktopUrlOpener(QString settingsFolder, Desktop desktop)
    : m_settingsFolder(std::move(settingsFolder))
    , m_desktop(std::move(desktop))
    , m_handledSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                       QStringLiteral("file"), QString::fromLatin1(appSettingsScheme)}
{
}

bool DesktopUrlOpener::canOpen(const QUrl& url) const
{
    return url.isValid() && m_handledSchemes.contains(url.scheme().toLower());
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
    m_desktop.openUrl(url);
}

void DesktopUrlOpener::openInApp(const QUrl& url)
{
    open(url);
}

void DesktopUrlOpener::addHandledScheme(const QString& scheme)
{
    m_handledSchemes.insert(scheme.toLower());
}

void DesktopUrlOpener::openAppSettings()
{
    const QStringList desktops = m_desktop.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const PrivacySettingsProgram& settings : privacySettingsPrograms) {
        if (!desktops.contains(QLatin1String(settings.desktop), Qt::CaseInsensitive)) {
            continue;
        }
        const QString program = m_desktop.findProgram(QLatin1String(settings.program));
        if (!program.isEmpty() && m_desktop.startProgram(program, {QLatin1String(settings.page)})) {
            return;
        }
    }
    m_desktop.openUrl(QUrl::fromLocalFile(m_settingsFolder));
}
