#pragma once

#include "Fakes/FakeUrlOpener.h"
#include "Platform/Device/MailComposer.h"

#include <memory>
#include <vector>

// The desktop composer over a fake opener: it can send exactly when that opener has a mail program, and a
// draft counts as composed only when its mailto: address reached the desktop.
class FakeMailComposer final : public MailComposer {
public:
    bool canSendMail() const override { return m_desktopComposer.canSendMail(); }
    void compose(const MailDraft& draft) override
    {
        const std::size_t handedBefore = m_opener->opened.size();
        m_desktopComposer.compose(draft);
        if (m_opener->opened.size() > handedBefore) {
            composed.push_back(draft);
        }
    }
    void clear() { composed.clear(); }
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
    std::shared_ptr<FakeUrlOpener> m_opener = std::make_shared<FakeUrlOpener>();
    DesktopMailComposer m_desktopComposer{m_opener};
};
