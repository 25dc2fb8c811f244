#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Hands web addresses and other URLs to the application that handles their scheme.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether some application handles the URL's scheme.
    virtual bool canOpen(const QUrl& url) const = 0;
    // Opens what canOpen accepts; anything else is dropped.
    virtual void open(const QUrl& url) = 0;
    // The in-app browser; on the desktop it is the default browser.
    virtual void openInApp(const QUrl& url) = 0;
};

// The desktop's handlers: the program that opens each scheme (xdg-open's default application, else a web
// browser Qt finds by itself), the app's settings page ("app-settings:"), plus every scheme for which a handler
// was registered with QDesktopServices::setUrlHandler (the registrar tells us too, since Qt offers no way to
// ask). A URL the desktop has no handler for is never handed to it, whose last resort would be a web browser;
// a scheme whose hand-over failed once counts as unhandled for the rest of the run.
class DesktopUrlOpener final : public UrlOpener {
public:
    static constexpr auto appSettingsScheme = "app-settings";

    // What the opener uses of the desktop; `system()` is the real one.
    struct Desktop {
        // Hands a URL to the desktop's handler of its scheme; false when no handler took it.
        std::function<bool(const QUrl&)> openUrl;
        // Starts a program without a shell; false when it did not start.
        std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
        // Runs a program to its end and gives what it printed; empty when it failed or printed nothing.
        std::function<QString(const QString& program, const QStringList& arguments)> readProgramOutput;
        // The program's path on the search path; empty when there is none.
        std::function<QString(const QString& name)> findProgram;
        // The running desktops, as XDG_CURRENT_DESKTOP lists them (colon-separated).
        QString currentDesktop;
        // The web browser the user named ($DEFAULT_BROWSER, else $BROWSER); Qt starts it when xdg-open is absent.
        QString browserVariable;

        static Desktop system();
    };

    // `settingsFolder` holds the app's settings file: the settings page of a desktop without privacy
    // settings of its own.
    explicit DesktopUrlOpener(QString settingsFolder, Desktop desktop = Desktop::system());
    bool canOpen(const QUrl& url) const override;
    void open(const QUrl& url) override;
    void openInApp(const QUrl& url) override;
    void addHandledScheme(const QString& scheme);

private:
    bool desktopHandles(const QString& scheme) const;
    // The desktop's privacy settings page: its program followed by its arguments; empty when there is none.
    QStringList privacySettingsCommand() const;
    void handOver(const QUrl& url);
    void openAppSettings();

    QString m_settingsFolder;
    Desktop m_desktop;
    QSet<QString> m_registeredSchemes;
    QSet<QString> m_refusedSchemes;
};
