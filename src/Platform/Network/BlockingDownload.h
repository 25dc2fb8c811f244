#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <expected>

// The failure of a blocking download, with the reason the transfer or the file read gave.
class DownloadError {
public:
    explicit DownloadError(QString reason)
        : m_reason(std::move(reason))
    {
    }

    QString localizedDescription() const { return m_reason; }
    QString domain() const { return QStringLiteral("corvel.DownloadError"); }

private:
    QString m_reason;
};

// Reads the whole content of an address in one blocking call: an https address over the network, a file:
// address from the disk. Runs on the calling thread (never the main one: it waits for the transfer). The
// caller decides which addresses may be read.
namespace BlockingDownload {

inline constexpr qint64 maxBytes = 64 * 1024 * 1024;
inline constexpr std::chrono::milliseconds transferTimeout{60'000};

std::expected<QByteArray, DownloadError> contentsOf(const QUrl& url);

} // namespace BlockingDownload
