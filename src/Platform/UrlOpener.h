#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

// Hands web addresses and other URLs to the application that handles their scheme.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether some application handles the URL's scheme.
    virtual bool canOpen(const QUrl& url) const = 0;
    virtual void open(const QUrl& url) = 0;
    // The in-app browser; on the desktop it is the default browser.
    virtual void openInApp(const QUrl& url) = 0;
};

// The desktop's handlers: the default browser, mail program and file manager, plus every scheme for which
// a handler was registered with QDesktopServices::setUrlHandler (the registrar tells us too, since Qt
// offers no way to ask).
class DesktopUrlOpener final : public UrlOpener {
public:
    DesktopUrlOpener();
    bool canOpen(const QUrl& url) const override;
    void open(const QUrl& url) override;
    void openInApp(const QUrl& url) override;
    void addHandledScheme(const QString& scheme);

private:
    QSet<QString> m_handledSchemes;
};
