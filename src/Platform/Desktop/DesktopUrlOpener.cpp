/*
 * Hands URLs to the desktop's default handler and answers canOpen from a set of schemes that
 * addHandledScheme can extend.
 */
#include "Platform/UrlOpener.h"

#include <QDesktopServices>

DesktopUrlOpener::DesktopUrlOpener()
    : m_handledSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                       QStringLiteral("file")}
{
}

bool DesktopUrlOpener::canOpen(const QUrl& url) const
{
    return url.isValid() && m_handledSchemes.contains(url.scheme().toLower());
}

void DesktopUrlOpener::open(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void DesktopUrlOpener::openInApp(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void DesktopUrlOpener::addHandledScheme(const QString& scheme)
{
    // Stored in lower case because canOpen looks schemes up in lower case.
    m_handledSchemes.insert(scheme.toLower());
}
