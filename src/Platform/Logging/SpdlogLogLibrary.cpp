#include "Platform/Logging/SpdlogLogLibrary.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"

#include <QDir>
#include <QFileInfo>

#include <spdlog/details/os.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t maxLogFileBytes = 5 * 1024 * 1024;
constexpr std::size_t keptLogFiles = 3;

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

constexpr std::size_t maxHeldConsoleBytes = 256 * 1024;

} // namespace

// The console destination: standard error, in spdlog's console format and colours. A line goes out as it
// comes, with one write, unless the console is held (Log::HeldConsole).
class SpdlogLogLibrary::ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    ConsoleSink()
        : m_colored(spdlog::details::os::in_terminal(stderr) && spdlog::details::os::is_color_terminal())
    {
    }
    // A hold the run left on loses no line.
    ~ConsoleSink() override { writeOut(); }
    ConsoleSink(const ConsoleSink&) = delete;
    ConsoleSink& operator=(const ConsoleSink&) = delete;

    void hold(bool held)
    {
        const std::lock_guard lock(mutex_);
        m_holds += held ? 1 : -1;
        if (m_holds == 0) {
            writeOut();
        }
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(message, formatted);
        const std::string_view line(formatted.data(), formatted.size());
        if (!m_colored || message.color_range_end <= message.color_range_start) {
            m_pending.append(line);
        } else {
            m_pending.append(line.substr(0, message.color_range_start));
            m_pending.append(colorOf(message.level));
            m_pending.append(
                line.substr(message.color_range_start, message.color_range_end - message.color_range_start));
            m_pending.append("\033[m");
            m_pending.append(line.substr(message.color_range_end));
        }
        if (m_holds == 0 || message.level >= spdlog::level::err || m_pending.size() >= maxHeldConsoleBytes) {
            writeOut();
        }
    }
    void flush_() override { writeOut(); }

private:
    // spdlog's console colours, by level.
    static std::string_view colorOf(spdlog::level::level_enum level)
    {
        static constexpr std::array<std::string_view, spdlog::level::n_levels> colors{
            "\033[37m", "\033[36m", "\033[32m", "\033[33m\033[1m", "\033[31m\033[1m", "\033[1m\033[41m", "\033[m"};
        return colors[static_cast<std::size_t>(level)];
    }
    void writeOut()
    {
        if (!m_pending.empty()) {
            std::fwrite(m_pending.data(), 1, m_pending.size(), stderr);
            std::fflush(stderr);
            m_pending.clear();
        }
    }

    bool m_colored;
    int m_holds = 0;
    std::string m_pending;
};

SpdlogLogLibrary::SpdlogLogLibrary(const QString& logFilePath)
{
    // The log cannot report its own file: what stood in its place is told on the console.
    if (const QFileInfo existing(logFilePath); existing.isDir()) {
        const QString aside = FileSystem::moveAside(logFilePath);
        std::fprintf(stderr, "corvel: the log file %s was a folder; moved to %s\n", logFilePath.toUtf8().constData(),
                     aside.toUtf8().constData());
    }
    // The file sink opens the path itself, and would append through a link wherever it points.
    if (FileSystem::replaceLinkByFile(logFilePath)) {
        std::fprintf(stderr, "corvel: the log file %s was a symbolic link; a file of its own took its place\n",
                     logFilePath.toUtf8().constData());
    }
    m_console = std::make_shared<ConsoleSink>();
    std::vector<spdlog::sink_ptr> sinks{m_console};
    try {
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(logFilePath.toStdString(),
                                                                               maxLogFileBytes, keptLogFiles));
    } catch (const spdlog::spdlog_ex& error) {
        std::fprintf(stderr, "corvel: the log file cannot be opened, logging to the console only: %s\n", error.what());
    }
    m_logger = std::make_shared<spdlog::logger>("corvel", sinks.begin(), sinks.end());
    m_logger->set_level(spdlog::level::debug);
    m_logger->flush_on(spdlog::level::err);
    // On a full disk every flush of the file fails, and spdlog would say so on the console in its own words
    // as often as once a second. Once is enough: the console still gets every line, and the stores tell the
    // user that nothing can be saved.
    m_logger->set_error_handler([reported = std::make_shared<std::atomic_flag>()](const std::string& error) {
        if (!reported->test_and_set()) {
            std::fprintf(stderr, "corvel: the log file cannot be written, so some of its lines are missing: %s\n",
                         error.c_str());
        }
    });
}

void SpdlogLogLibrary::write(LogLevel level, const QString& message, const SourceLocation& location)
{
    const std::string file = location.file.toStdString();
    const std::string function = location.function.toStdString();
    m_logger->log(spdlog::source_loc{file.c_str(), location.line, function.c_str()}, toSpdlog(level), "{}",
                  message.toStdString());
}

void SpdlogLogLibrary::holdConsole(bool held)
{
    m_console->hold(held);
}

QString SpdlogLogLibrary::defaultLogFilePath()
{
    const QString folder = QDir(Home::path()).filePath(QStringLiteral("Logs"));
    if (const QString aside = FileSystem::makeFolder(folder); !aside.isEmpty()) {
        std::fprintf(
            stderr,
            "corvel: the log folder %s was a file or a symbolic link; moved to %s, and the folder was made anew\n",
            folder.toUtf8().constData(), aside.toUtf8().constData());
    }
    return QDir(folder).filePath(QStringLiteral("corvel.log"));
}
