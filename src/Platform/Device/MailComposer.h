#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

struct MailDraft {
    QStringList recipients;
    QString subject;
    QString body;
    bool isHTML = false;
};

// Composes a mail for the user to send. The desktop has no composer of its own: the draft goes to the
// default mail program as a mailto: address.
class MailComposer {
public:
    // Whether the draft reached a composer; runs once, on the main queue, never inside the call.
    using ComposeCompletion = std::function<void(bool composing)>;

    virtual ~MailComposer() = default;
    // Whether the device can send mail at all (a mail account, a mail program), as far as known without waiting.
    virtual bool canSendMail() const = 0;
    // Shows the draft in a composer. The completion learns whether one took it: a desktop may only find out
    // that it has no mail program while handing the draft over.
    virtual void compose(const MailDraft& draft, ComposeCompletion completion) = 0;
};

class UrlOpener;

class DesktopMailComposer final : public MailComposer {
public:
    explicit DesktopMailComposer(std::shared_ptr<UrlOpener> urlOpener);
    bool canSendMail() const override;
    void compose(const MailDraft& draft, ComposeCompletion completion) override;

private:
    std::shared_ptr<UrlOpener> m_urlOpener;
};

namespace MailDrafts {
// The draft as a mailto: address, the query percent-encoded. Mail programs take the body of a mailto: address
// as plain text, so an HTML body goes as the text it shows: paragraphs and line breaks become new lines, markup
// and entities are gone.
QUrl mailtoUrl(const MailDraft& draft);
} // namespace MailDrafts
