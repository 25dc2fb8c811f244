#pragma once

#include "Platform/Device/UrlOpener.h"

#include <vector>

// Opens nothing; answers canOpen from its set of schemes (by default the desktop opener's) and, like the
// desktop opener, drops what it cannot open. Records what it was asked to open and handed on.
class FakeUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override { return url.isValid() && handledSchemes.contains(url.scheme()); }
    void open(const QUrl& url) override
    {
        if (canOpen(url)) {
            opened.push_back(url);
        }
    }
    void openInApp(const QUrl& url) override
    {
        if (canOpen(url)) {
            openedInApp.push_back(url);
        }
    }
    void clear()
    {
        opened.clear();
        openedInApp.clear();
    }

    QSet<QString> handledSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                 QStringLiteral("file"), QString::fromLatin1(DesktopUrlOpener::appSettingsScheme)};
    std::vector<QUrl> opened;
    std::vector<QUrl> openedInApp;
};
