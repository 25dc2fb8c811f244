#pragma once

#include "Platform/Device/MailComposer.h"

#include <vector>

class FakeMailComposer final : public MailComposer {
public:
    bool canSendMail() const override { return canSend; }
    void compose(const MailDraft& draft) override { composed.push_back(draft); }
    void clear() { composed.clear(); }

    bool canSend = true;
    std::vector<MailDraft> composed;
};
