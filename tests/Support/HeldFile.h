#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

// A file that holds whoever reads it until another thread writes it: read on the main thread, it would hold
// the window. Its reader may be another process.
class HeldFile {
public:
    explicit HeldFile(QString path)
        : m_path(std::move(path))
    {
        QFile::remove(m_path);
        m_made = mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile()
    {
        if (m_writer.joinable()) {
            m_writer.join();
        }
    }

    bool made() const { return m_made; }
    bool released() const { return m_released; }
    // Writes `bytes` from another thread, after `after`.
    void releaseLater(QByteArray bytes, std::chrono::milliseconds after = std::chrono::milliseconds(0))
    {
        m_writer = std::thread([this, bytes = std::move(bytes), after] {
            std::this_thread::sleep_for(after);
            m_released = true;
            // The reader may not have opened the file yet (it waits its turn on the thread pool), and an open
            // for writing without a reader fails: tried until one comes, for a while.
            const auto givingUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < givingUp) {
                const int descriptor = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
                if (descriptor >= 0) {
                    (void)::write(descriptor, bytes.constData(), std::size_t(bytes.size()));
                    ::close(descriptor);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_released = false;
    std::thread m_writer;
};
