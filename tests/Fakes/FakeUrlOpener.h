#pragma once

#include "Platform/Device/UrlOpener.h"

#include <vector>

// The desktop opener over a desktop where xdg-open has a default application for each of `handledSchemes`
// and opens local files; a handler of `failingSchemes` does not start. So it answers canOpen, drops what it
// cannot open and stops offering a scheme whose hand-over failed exactly as the desktop one does. Records
// what reached the desktop, by the call that asked for it.
class FakeUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override { return m_desktopOpener.canOpen(url); }
    void open(const QUrl& url) override
    {
        m_record = &opened;
        m_desktopOpener.open(url);
    }
    void openInApp(const QUrl& url) override
    {
        m_record = &openedInApp;
        m_desktopOpener.openInApp(url);
    }
    void clear()
    {
        opened.clear();
        openedInApp.clear();
    }

    QSet<QString> handledSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    QSet<QString> failingSchemes;
    std::vector<QUrl> opened;
    std::vector<QUrl> openedInApp;

private:
    DesktopUrlOpener::Desktop desktop()
    {
        return {
            .openUrl =
                [this](const QUrl& url) {
                    if (failingSchemes.contains(url.scheme())) {
                        return false;
                    }
                    m_record->push_back(url);
                    return true;
                },
            .startProgram = [](const QString&, const QStringList&) { return false; },
            .readProgramOutput =
                [this](const QString&, const QStringList& arguments) {
                    const QString scheme = arguments.value(2).section(QLatin1Char('/'), 1);
                    return handledSchemes.contains(scheme) ? scheme + QStringLiteral("-handler.desktop") : QString();
                },
            .findProgram = [](const QString& name) { return QStringLiteral("/usr/bin/") + name; },
            .currentDesktop = {},
            .browserVariable = {},
        };
    }

    std::vector<QUrl>* m_record = &opened;
    DesktopUrlOpener m_desktopOpener{QStringLiteral("/home/someone/corvel/Settings"), desktop()};
};
