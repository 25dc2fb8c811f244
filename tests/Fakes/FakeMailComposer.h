#pragma once

#include "Fakes/FakeUrlOpener.h"
#include "Platform/Device/MailComposer.h"

#include <memory>
#include <vector>

// The desktop composer over a fake opener: it can send exactly when that opener has a mail program, and a
// draft counts as composed only once its mailto: address reached the desktop, as the completion tells.
class FakeMailComposer final : public MailComposer {
public:
    bool canSendMail() const override { return m_desktopComposer.canSendMail(); }
    void compose(const MailDraft& draft, ComposeCompletion completion) override
    {
        m_desktopComposer.compose(
            draft, [this, draft, completion = std::move(completion), watch = m_lifetime.watch()](bool composing) {
                if (composing && !watch.expired()) {
                    composed.push_back(draft);
                }
                if (completion) {
                    completion(composing);
                }
            });
    }
    // Forgets the drafts and what the opener learnt; whether the desktop has a mail program stays.
    void clear()
    {
        composed.clear();
        m_opener->clear();
    }
    // Whether the desktop has a mail program.
    void setCanSend(bool canSend)
    {
        if (canSend) {
            m_opener->handledSchemes.insert(QStringLiteral("mailto"));
        } else {
            m_opener->handledSchemes.remove(QStringLiteral("mailto"));
        }
    }

    std::vector<MailDraft> composed;

private:
    Dispatch::Lifetime m_lifetime;
    std::shared_ptr<FakeUrlOpener> m_opener = std::make_shared<FakeUrlOpener>();
    DesktopMailComposer m_desktopComposer{m_opener};
};
