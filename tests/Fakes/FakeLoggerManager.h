#pragma once

#include "Managers/LoggerManager.h"

#include <QStringList>

// Keeps the messages it is asked to log.
class FakeLoggerManager final : public LoggerManagerLogic {
public:
    void log(const QString& message, const QString&, const QString&, int) override { messages.append(message); }

    QStringList messages;
};
