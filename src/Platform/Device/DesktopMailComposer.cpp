/*
 * Composes mail by writing the draft into a mailto: URL and passing it to the URL opener, which
 * also decides whether mail can be sent at all.
 */
#include "Platform/Device/MailComposer.h"

#include "Platform/Device/UrlOpener.h"

#include <QTextDocument>

DesktopMailComposer::DesktopMailComposer(std::shared_ptr<UrlOpener> urlOpener)
    : m_urlOpener(std::move(urlOpener))
{
}

bool DesktopMailComposer::canSendMail() const
{
    return m_urlOpener->canOpen(QUrl(QStringLiteral("mailto:")));
}

void DesktopMailComposer::compose(const MailDraft& draft, ComposeCompletion completion)
{
    // The completion goes to the opener, so it hears about the opening of the URL, not about a
    // mail being sent.
    m_urlOpener->open(MailDrafts::mailtoUrl(draft), std::move(completion));
}

namespace MailDrafts {

QUrl mailtoUrl(const MailDraft& draft)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(draft.recipients.join(QLatin1Char(',')));
    QString body = draft.body;
    // A mailto: body is plain text, so HTML is reduced to its text: "<b>Hi</b>" becomes "Hi".
    if (draft.isHTML) {
        QTextDocument document;
        document.setHtml(draft.body);
        body = document.toPlainText();
    }
    // Encoded by hand: "&", "=" and "+" in a subject or body must not split the query.
    url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(draft.subject)) +
                     QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body)),
                 QUrl::StrictMode);
    return url;
}

} // namespace MailDrafts
