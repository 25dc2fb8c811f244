#pragma once

#include "Platform/Logging/LogLibrary.h"

#include <memory>

namespace spdlog {
class logger;
namespace details {
class periodic_worker;
}
} // namespace spdlog

// spdlog with a console sink and a rotating file sink at `<home>/Logs/corvel.log`. A log folder that
// cannot be written leaves the console alone. Both destinations are buffered: an error line is written out
// at once with every line before it, the others within a second.
class SpdlogLogLibrary final : public LogLibrary {
public:
    explicit SpdlogLogLibrary(const QString& logFilePath);
    ~SpdlogLogLibrary() override;
    SpdlogLogLibrary(const SpdlogLogLibrary&) = delete;
    SpdlogLogLibrary& operator=(const SpdlogLogLibrary&) = delete;
    void write(LogLevel level, const QString& message, const SourceLocation& location) override;

    static QString defaultLogFilePath();

private:
    std::shared_ptr<spdlog::logger> m_logger;
    // Writes out what waits in the buffers, from a thread of its own; stopped before the logger goes.
    std::unique_ptr<spdlog::details::periodic_worker> m_flusher;
};
