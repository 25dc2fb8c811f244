#pragma once

#include "Platform/Logging/LogLibrary.h"

#include <memory>

namespace spdlog {
class logger;
}

// spdlog with a console sink and a rotating file sink at `<home>/Logs/corvel.log`. A log folder that
// cannot be written leaves the console alone.
class SpdlogLogLibrary final : public LogLibrary {
public:
    explicit SpdlogLogLibrary(const QString& logFilePath);
    void write(LogLevel level, const QString& message, const SourceLocation& location) override;

    static QString defaultLogFilePath();

private:
    std::shared_ptr<spdlog::logger> m_logger;
};
