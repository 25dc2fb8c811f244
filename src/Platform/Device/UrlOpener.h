#pragma once

#include "Platform/Foundation/Dispatch.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

// Hands web addresses and other URLs to the application that handles their scheme.
class UrlOpener {
public:
    // Whether an application took the URL; runs once, on the main queue, never inside the call.
    using OpenCompletion = std::function<void(bool opened)>;

    virtual ~UrlOpener() = default;
    // Whether some application handles the URL's scheme, as far as known without waiting.
    virtual bool canOpen(const QUrl& url) const = 0;
    // Opens what canOpen accepts; anything else is dropped. The completion, when there is one, learns whether an
    // application took it: a desktop may only find out while handing it over.
    virtual void open(const QUrl& url, OpenCompletion completion) = 0;
    // The in-app browser; on the desktop it is the default browser.
    virtual void openInApp(const QUrl& url, OpenCompletion completion) = 0;

    void open(const QUrl& url) { open(url, {}); }
    void openInApp(const QUrl& url) { openInApp(url, {}); }
};

// The desktop's handlers: the program that opens each scheme (xdg-open's default application, else a web
// browser Qt finds by itself), the app's settings page ("app-settings:"), plus every scheme for which a handler
// was registered with QDesktopServices::setUrlHandler (the registrar tells us too, since Qt offers no way to
// ask). A URL the desktop has no handler for is never handed to it, whose last resort would be a web browser;
// a scheme whose hand-over failed once counts as unhandled for the rest of the run.
//
// xdg-mime names a scheme's default application and may take seconds to answer, so the main thread never
// waits for it: canOpen answers from its last answer (a scheme not asked yet counts as handled) and asks it
// again for the next time; open asks it again before it hands a URL over, so a handler removed or installed
// since is found out, and a missing one reaches the caller through open's completion.
class DesktopUrlOpener final : public UrlOpener {
public:
    static constexpr auto appSettingsScheme = "app-settings";

    // What the opener uses of the desktop; `system()` is the real one.
    struct Desktop {
        // What a program printed, given on the main queue: empty when it failed, printed nothing or ran too long.
        using ProgramOutput = std::function<void(const QString& printed)>;

        // Hands a URL to the desktop's handler of its scheme; false when no handler took it.
        std::function<bool(const QUrl&)> openUrl;
        // Starts a program without a shell; false when it did not start.
        std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
        // Runs a program to its end without blocking the caller, and gives what it printed on a later turn of the
        // main queue. Dropping the desktop ends the programs still running; their output never comes.
        std::function<void(const QString& program, const QStringList& arguments, ProgramOutput output)>
            readProgramOutput;
        // The program's path on the search path; empty when there is none.
        std::function<QString(const QString& name)> findProgram;
        // The running desktops, as XDG_CURRENT_DESKTOP lists them (colon-separated).
        QString currentDesktop;
        // The web browser the user named ($DEFAULT_BROWSER, else $BROWSER); Qt starts it when xdg-open is absent.
        QString browserVariable;

        static Desktop system();
    };

    // The schemes the app asks about: the web, mail and the apps it shares to.
    static QStringList queriedSchemes();

    // `settingsFolder` holds the app's settings file: the settings page of a desktop without privacy
    // settings of its own. The default applications of `prefetchedSchemes` are asked for at once, so they are
    // known before the first tap.
    explicit DesktopUrlOpener(QString settingsFolder, Desktop desktop = Desktop::system(),
                              const QStringList& prefetchedSchemes = queriedSchemes());
    bool canOpen(const QUrl& url) const override;
    using UrlOpener::open;
    using UrlOpener::openInApp;
    void open(const QUrl& url, OpenCompletion completion) override;
    void openInApp(const QUrl& url, OpenCompletion completion) override;
    void addHandledScheme(const QString& scheme);

private:
    bool desktopHandles(const QString& scheme) const;
    // The path of xdg-mime when the desktop's answer for `scheme` is its default application; empty otherwise.
    QString defaultApplicationQuery(const QString& scheme) const;
    // Asks xdg-mime for the scheme's default application; `answered` (when given) runs once the answer is in. A
    // question already on its way is not asked twice.
    void askDefaultApplication(const QString& xdgMime, const QString& scheme,
                               std::function<void(bool handled)> answered = {}) const;
    // The desktop's privacy settings page: its program followed by its arguments; empty when there is none.
    QStringList privacySettingsCommand() const;
    bool handOver(const QUrl& url);
    bool openAppSettings();

    QString m_settingsFolder;
    Desktop m_desktop;
    QSet<QString> m_registeredSchemes;
    QSet<QString> m_refusedSchemes;
    // xdg-mime's last answers, and the questions on their way with whoever waits for each.
    mutable QHash<QString, bool> m_defaultApplications;
    mutable QHash<QString, std::vector<std::function<void(bool)>>> m_pendingQuestions;
    Dispatch::Lifetime m_lifetime;
};
