#include "Platform/Logging/SpdlogLogLibrary.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"

#include <QDir>
#include <QFileInfo>

#include <spdlog/details/os.h>
#include <spdlog/details/periodic_worker.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t maxLogFileBytes = 5 * 1024 * 1024;
constexpr std::size_t keptLogFiles = 3;
constexpr std::size_t consoleBufferBytes = 64 * 1024;
// The longest a line below the error level waits in a buffer before it shows.
constexpr std::chrono::seconds flushInterval{1};

spdlog::level::level_enum toSpdlog(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return spdlog::level::debug;
    case LogLevel::info:
        return spdlog::level::info;
    case LogLevel::warning:
        return spdlog::level::warn;
    case LogLevel::error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

// The console destination. spdlog's console sinks write each line to the unbuffered standard error and
// flush it, a few system calls a line, which cost more than the work logged when the history looks up
// thousands of files. This one writes through a buffered stream of its own on the same descriptor, in the
// same format and colours: errors show at once (the logger flushes on them), other lines when the buffer
// fills, at the periodic flush or at the process's exit, which flushes every open stream.
class BufferedConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    BufferedConsoleSink()
        : m_stream(openStream())
        , m_colored(spdlog::details::os::in_terminal(stderr) && spdlog::details::os::is_color_terminal())
    {
    }
    ~BufferedConsoleSink() override
    {
        if (m_stream != stderr) {
            std::fclose(m_stream);
        }
    }
    BufferedConsoleSink(const BufferedConsoleSink&) = delete;
    BufferedConsoleSink& operator=(const BufferedConsoleSink&) = delete;

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(message, formatted);
        const std::string_view line(formatted.data(), formatted.size());
        if (!m_colored || message.color_range_end <= message.color_range_start) {
            write(line);
            return;
        }
        write(line.substr(0, message.color_range_start));
        write(colorOf(message.level));
        write(line.substr(message.color_range_start, message.color_range_end - message.color_range_start));
        write("\033[m");
        write(line.substr(message.color_range_end));
    }
    void flush_() override { std::fflush(m_stream); }

private:
    // A stream of its own, so that its buffer leaves everything else written to standard error as it was;
    // standard error itself when the descriptor cannot be shared.
    static std::FILE* openStream()
    {
        // Closed on exec: a program the app starts gets its own standard error, not this copy of it.
        const int descriptor = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        std::FILE* stream = descriptor >= 0 ? ::fdopen(descriptor, "w") : nullptr;
        if (stream == nullptr) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
            return stderr;
        }
        std::setvbuf(stream, nullptr, _IOFBF, consoleBufferBytes);
        return stream;
    }
    // spdlog's console colours.
    static std::string_view colorOf(spdlog::level::level_enum level)
    {
        static constexpr std::array<std::string_view, spdlog::level::n_levels> colors{
            "\033[37m", "\033[36m", "\033[32m", "\033[33m\033[1m", "\033[31m\033[1m", "\033[1m\033[41m", "\033[m"};
        return colors[static_cast<std::size_t>(level)];
    }
    void write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), m_stream); }

    std::FILE* m_stream;
    bool m_colored;
};

} // namespace

SpdlogLogLibrary::SpdlogLogLibrary(const QString& logFilePath)
{
    // The log cannot report its own file: what stood in its place is told on the console.
    if (const QFileInfo existing(logFilePath); existing.isDir()) {
        const QString aside = FileSystem::moveAside(logFilePath);
        std::fprintf(stderr, "corvel: the log file %s was a folder; moved to %s\n", logFilePath.toUtf8().constData(),
                     aside.toUtf8().constData());
    }
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<BufferedConsoleSink>()};
    try {
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(logFilePath.toStdString(),
                                                                               maxLogFileBytes, keptLogFiles));
    } catch (const spdlog::spdlog_ex& error) {
        std::fprintf(stderr, "corvel: the log file cannot be opened, logging to the console only: %s\n", error.what());
    }
    m_logger = std::make_shared<spdlog::logger>("corvel", sinks.begin(), sinks.end());
    m_logger->set_level(spdlog::level::debug);
    m_logger->flush_on(spdlog::level::err);
    m_flusher =
        std::make_unique<spdlog::details::periodic_worker>([logger = m_logger] { logger->flush(); }, flushInterval);
}

SpdlogLogLibrary::~SpdlogLogLibrary() = default;

void SpdlogLogLibrary::write(LogLevel level, const QString& message, const SourceLocation& location)
{
    const std::string file = location.file.toStdString();
    const std::string function = location.function.toStdString();
    m_logger->log(spdlog::source_loc{file.c_str(), location.line, function.c_str()}, toSpdlog(level), "{}",
                  message.toStdString());
}

QString SpdlogLogLibrary::defaultLogFilePath()
{
    const QString folder = QDir(Home::path()).filePath(QStringLiteral("Logs"));
    if (const QString aside = FileSystem::makeFolder(folder); !aside.isEmpty()) {
        std::fprintf(stderr, "corvel: the log folder %s was a file; moved to %s, and the folder was made anew\n",
                     folder.toUtf8().constData(), aside.toUtf8().constData());
    }
    return QDir(folder).filePath(QStringLiteral("corvel.log"));
}
