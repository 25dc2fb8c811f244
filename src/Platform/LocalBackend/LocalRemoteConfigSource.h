#pragma once

#include "Platform/Backend/RemoteConfigSource.h"

#include <QFileSystemWatcher>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The local backend's remote configuration: the remote values are the file
// <home>/LocalBackend/remote-config.json when present (none when it is absent); a malformed file is a
// failed fetch, and so is a file over `maxFileBytes`, far above any real configuration. Every read of the
// file, the first one at construction included, runs off the main thread. While the app runs, a change of
// the file's content is announced to the update listeners and its values wait for the next activation. A
// file that cannot be read is also logged. The file is watched from the main thread's event loop; fetch,
// activate and reads are safe from any thread.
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
    // What change detection keeps of the file: a digest of its bytes, none when it is absent or cannot be
    // opened.
    using Fingerprint = std::optional<QByteArray>;
    struct FileContents {
        Fingerprint fingerprint;
        // No values when the file is absent; an error when it cannot be read or is malformed.
        std::expected<RemoteConfigValues, QString> values;
    };
    enum class Reading { fingerprintOnly, fingerprintAndValues };
    static FileContents readFile(const QString& filePath, Reading reading);
    // The error of a fetch or announcement, written to the log as well.
    static AnyError fetchFailure(const QString& reason);
    void takeFirstFingerprint();
    void fileMayHaveChanged();
    void announceIfChanged(FileContents file, std::uint64_t read);
    void startWatching();
    void watchFile();
    // Numbers a read of the file as it starts, so that a read which answers after a later one is dropped.
    std::uint64_t startRead();
    // Whether the read numbered `read` is newer than every one taken so far; it is taken if so. Called
    // under the lock.
    bool takeRead(std::uint64_t read);

    const QString m_filePath;
    std::unique_ptr<QFileSystemWatcher> m_watcher;

    mutable std::mutex m_mutex;
    RemoteConfigValues m_defaults;
    RemoteConfigValues m_active;
    std::optional<RemoteConfigValues> m_fetched;
    // The file as last seen, so only a real change is announced; none until a read has told, and then any
    // content counts as new.
    std::optional<Fingerprint> m_lastSeen;
    std::uint64_t m_readsStarted = 0;
    std::uint64_t m_readsTaken = 0;
    std::map<int, UpdateListener> m_listeners;
    int m_nextRegistration = 1;
};
