#pragma once

#include "Platform/Backend/RemoteConfigSource.h"

#include <QFileSystemWatcher>
#include <QObject>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The local backend's remote configuration: the remote values are the file
// <home>/LocalBackend/remote-config.json when present (none when it is absent); a malformed file is a
// failed fetch, and so is a file over `maxFileBytes`, far above any real configuration. The fetch reads the
// file off the main thread. While the app runs, a change of the file is announced to the update listeners and its
// values wait for the next activation. A file that cannot be read is also logged. The file is watched
// from the main thread's event loop; fetch, activate and reads are safe from any thread.
class LocalRemoteConfigSource final : public QObject, public RemoteConfigSource {
    Q_OBJECT

public:
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    explicit LocalRemoteConfigSource(QString filePath = defaultFilePath());

    static QString defaultFilePath();

    void setDefaults(const RemoteConfigValues& defaults) override;
    RemoteConfigValue configValue(const QString& key) const override;
    void fetch(FetchCompletion completion) override;
    void activate(ActivateCompletion completion) override;
    int addOnConfigUpdateListener(UpdateListener listener) override;
    void removeUpdateListener(int registration) override;

private:
    struct FileContents {
        // Nothing when the file is absent or cannot be opened.
        std::optional<QByteArray> bytes;
        // No values when the file is absent; an error when it cannot be read or is malformed.
        std::expected<RemoteConfigValues, QString> values;
    };
    static FileContents readFile(const QString& filePath);
    // The error of a fetch or announcement, written to the log as well.
    static AnyError fetchFailure(const QString& reason);
    void fileMayHaveChanged();
    void startWatching();
    void watchFile();

    const QString m_filePath;
    std::unique_ptr<QFileSystemWatcher> m_watcher;

    mutable std::mutex m_mutex;
    RemoteConfigValues m_defaults;
    RemoteConfigValues m_active;
    std::optional<RemoteConfigValues> m_fetched;
    // The file as last seen, so only a real change is announced.
    std::optional<QByteArray> m_lastSeenFile;
    std::map<int, UpdateListener> m_listeners;
    int m_nextRegistration = 1;
};
