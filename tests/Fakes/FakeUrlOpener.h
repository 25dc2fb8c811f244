#pragma once

#include "Platform/Device/UrlOpener.h"
#include "Platform/Foundation/Dispatch.h"

#include <memory>
#include <vector>

// The desktop opener over a desktop where xdg-open has a default application for each of `handledSchemes`
// and opens local files; a handler of `failingSchemes` does not start. So it answers canOpen from what
// xdg-mime last said (asked as it starts and at each question, answering on a later turn), drops what it
// cannot open and stops offering a scheme whose hand-over failed exactly as the desktop one does. Records what
// the desktop took, by the call that asked for it, once the desktop answered.
class FakeUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override { return m_desktopOpener->canOpen(url); }
    using UrlOpener::open;
    using UrlOpener::openInApp;
    void open(const QUrl& url, OpenCompletion completion) override
    {
        m_desktopOpener->open(url, recording(opened, url, std::move(completion)));
    }
    void openInApp(const QUrl& url, OpenCompletion completion) override
    {
        m_desktopOpener->openInApp(url, recording(openedInApp, url, std::move(completion)));
    }
    // Forgets what was opened and what the opener learnt of the desktop (its answers, the schemes that failed);
    // the handled and failing schemes are the test's set-up and stay.
    void clear()
    {
        opened.clear();
        openedInApp.clear();
        m_desktopOpener = makeDesktopOpener();
    }

    QSet<QString> handledSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    QSet<QString> failingSchemes;
    std::vector<QUrl> opened;
    std::vector<QUrl> openedInApp;

private:
    OpenCompletion recording(std::vector<QUrl>& record, const QUrl& url, OpenCompletion completion)
    {
        return [&record, url, completion = std::move(completion), watch = m_lifetime.watch()](bool taken) {
            if (taken && !watch.expired()) {
                record.push_back(url);
            }
            if (completion) {
                completion(taken);
            }
        };
    }

    std::unique_ptr<DesktopUrlOpener> makeDesktopOpener()
    {
        return std::make_unique<DesktopUrlOpener>(
            QStringLiteral("/home/someone/corvel/Settings"),
            DesktopUrlOpener::Desktop{
                .openUrl = [this](const QUrl& url) { return !failingSchemes.contains(url.scheme()); },
                .startProgram = [](const QString&, const QStringList&) { return false; },
                // xdg-mime answers on a later turn, from the desktop as it is then.
                .readProgramOutput =
                    [this](const QString&, const QStringList& arguments,
                           const DesktopUrlOpener::Desktop::ProgramOutput& output) {
                        const QString scheme = arguments.value(2).section(QLatin1Char('/'), 1);
                        Dispatch::onMain([this, watch = m_lifetime.watch(), scheme, output] {
                            if (!watch.expired()) {
                                output(handledSchemes.contains(scheme) ? scheme + QStringLiteral("-handler.desktop")
                                                                       : QString());
                            }
                        });
                    },
                .findProgram = [](const QString& name) { return QStringLiteral("/usr/bin/") + name; },
                .currentDesktop = {},
                .browserVariable = {},
            });
    }

    Dispatch::Lifetime m_lifetime;
    std::unique_ptr<DesktopUrlOpener> m_desktopOpener = makeDesktopOpener();
};
