#pragma once

#include "Platform/UrlOpener.h"

#include <vector>

// Opens nothing; answers canOpen from its set of schemes and records what it was asked to open.
class FakeUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override { return url.isValid() && handledSchemes.contains(url.scheme()); }
    void open(const QUrl& url) override { opened.push_back(url); }
    void openInApp(const QUrl& url) override { openedInApp.push_back(url); }
    void clear()
    {
        opened.clear();
        openedInApp.clear();
    }

    QSet<QString> handledSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    std::vector<QUrl> opened;
    std::vector<QUrl> openedInApp;
};
