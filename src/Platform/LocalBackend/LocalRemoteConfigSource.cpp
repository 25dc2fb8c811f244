#include "Platform/LocalBackend/LocalRemoteConfigSource.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Logging/LogLibrary.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <sys/stat.h>

namespace {

// The file as the file system describes it, without reading it: a write into it, a rename over it or its
// removal changes this.
struct FileStatus {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    friend bool operator==(const FileStatus&, const FileStatus&) = default;
};

FileStatus statusOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

} // namespace

LocalRemoteConfigSource::LocalRemoteConfigSource(QString filePath)
    : m_filePath(std::move(filePath))
{
    takeFirstFingerprint();
    // The watcher needs the main thread's event loop, whichever thread builds the platform set.
    if (auto* application = QCoreApplication::instance(); application != nullptr && !Dispatch::isMainThread()) {
        moveToThread(application->thread());
        QMetaObject::invokeMethod(this, &LocalRemoteConfigSource::startWatching, Qt::QueuedConnection);
    } else {
        startWatching();
    }
}

void LocalRemoteConfigSource::takeFirstFingerprint()
{
    // Read on the global queue, so a large file or a slow disk never holds the start. A file that changes
    // before that read is done is not the file the app started with: nothing is known of it then, and the
    // next look announces whatever it finds.
    const FileStatus atStart = statusOf(m_filePath);
    const std::uint64_t read = startRead();
    Dispatch::onGlobal([self = QPointer(this), filePath = m_filePath, atStart, read] {
        Fingerprint fingerprint = readFile(filePath, Reading::fingerprintOnly).fingerprint;
        const bool unchanged = statusOf(filePath) == atStart;
        Dispatch::onMain([self, fingerprint = std::move(fingerprint), unchanged, read] {
            if (!self) {
                return;
            }
            const std::lock_guard lock(self->m_mutex);
            if (self->takeRead(read) && unchanged) {
                self->m_lastSeen = fingerprint;
            }
        });
    });
}

std::uint64_t LocalRemoteConfigSource::startRead()
{
    const std::lock_guard lock(m_mutex);
    return ++m_readsStarted;
}

bool LocalRemoteConfigSource::takeRead(std::uint64_t read)
{
    if (read <= m_readsTaken) {
        return false;
    }
    m_readsTaken = read;
    return true;
}

void LocalRemoteConfigSource::startWatching()
{
    m_watcher = std::make_unique<QFileSystemWatcher>();
    // The folder is watched as well, so a file that appears, or is replaced by a rename, is noticed.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    m_watcher->addPath(QFileInfo(m_filePath).absolutePath());
    watchFile();
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &LocalRemoteConfigSource::fileMayHaveChanged);
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &LocalRemoteConfigSource::fileMayHaveChanged);
}

QString LocalRemoteConfigSource::defaultFilePath()
{
    return QDir(Home::folder(QStringLiteral("LocalBackend"))).filePath(QStringLiteral("remote-config.json"));
}

void LocalRemoteConfigSource::setDefaults(const RemoteConfigValues& defaults)
{
    const std::lock_guard lock(m_mutex);
    m_defaults = defaults;
}

RemoteConfigValue LocalRemoteConfigSource::configValue(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    if (const auto active = m_active.constFind(key); active != m_active.cend()) {
        return RemoteConfigValue(*active);
    }
    return RemoteConfigValue(m_defaults.value(key));
}

LocalRemoteConfigSource::FileContents LocalRemoteConfigSource::readFile(const QString& filePath, Reading reading)
{
    QFile file(filePath);
    if (!file.exists()) {
        return {std::nullopt, RemoteConfigValues{}};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, std::unexpected(QStringLiteral("%1: %2").arg(filePath, file.errorString()))};
    }
    // Read one byte past the limit, so a file that grows while it is read is refused too.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    Fingerprint fingerprint = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    if (bytes.size() > maxFileBytes) {
        return {
            std::move(fingerprint),
            std::unexpected(
                QStringLiteral("%1: the file is larger than %2 MiB").arg(filePath).arg(maxFileBytes / (1024 * 1024)))};
    }
    if (reading == Reading::fingerprintOnly) {
        return {std::move(fingerprint), RemoteConfigValues{}};
    }
    auto values = parseRemoteConfigDocument(bytes);
    if (!values) {
        values = std::unexpected(QStringLiteral("%1: %2").arg(filePath, values.error()));
    }
    return {std::move(fingerprint), std::move(values)};
}

AnyError LocalRemoteConfigSource::fetchFailure(const QString& reason)
{
    // The service reports a failed fetch on the console only; the log file keeps what was wrong with the file.
    Log::error(QStringLiteral("The remote configuration file cannot be read: ") + reason);
    return RemoteConfigError(reason);
}

void LocalRemoteConfigSource::fetch(FetchCompletion completion)
{
    // The file is read on the global queue, so a slow disk never holds the start-up's event loop.
    const std::uint64_t read = startRead();
    Dispatch::onGlobal(
        [self = QPointer(this), filePath = m_filePath, read, completion = std::move(completion)]() mutable {
            auto file = std::make_shared<FileContents>(readFile(filePath, Reading::fingerprintAndValues));
            Dispatch::onMain([self, file, read, completion = std::move(completion)] {
                if (!file->values) {
                    completion(std::unexpected(fetchFailure(file->values.error())));
                    return;
                }
                if (self) {
                    const std::lock_guard lock(self->m_mutex);
                    self->m_fetched = std::move(*file->values);
                    if (self->takeRead(read)) {
                        self->m_lastSeen = std::move(file->fingerprint);
                    }
                }
                completion({});
            });
        });
}

void LocalRemoteConfigSource::activate(ActivateCompletion completion)
{
    bool changed = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_fetched) {
            changed = *m_fetched != m_active;
            m_active = std::move(*m_fetched);
            m_fetched.reset();
        }
    }
    Dispatch::onMain([completion = std::move(completion), changed] { completion(changed); });
}

int LocalRemoteConfigSource::addOnConfigUpdateListener(UpdateListener listener)
{
    const std::lock_guard lock(m_mutex);
    const int registration = m_nextRegistration++;
    m_listeners.emplace(registration, std::move(listener));
    return registration;
}

void LocalRemoteConfigSource::removeUpdateListener(int registration)
{
    const std::lock_guard lock(m_mutex);
    m_listeners.erase(registration);
}

void LocalRemoteConfigSource::watchFile()
{
    // A file replaced by a rename drops out of the watcher; it is watched again once it is back.
    if (QFileInfo::exists(m_filePath) && !m_watcher->files().contains(m_filePath)) {
        m_watcher->addPath(m_filePath);
    }
}

void LocalRemoteConfigSource::fileMayHaveChanged()
{
    watchFile();
    // Read and parsed on the global queue, like every read of the file; the answer is taken on the main
    // queue, where the announcements go out.
    const std::uint64_t read = startRead();
    Dispatch::onGlobal([self = QPointer(this), filePath = m_filePath, read] {
        auto file = std::make_shared<FileContents>(readFile(filePath, Reading::fingerprintAndValues));
        Dispatch::onMain([self, file, read] {
            if (self) {
                self->announceIfChanged(std::move(*file), read);
            }
        });
    });
}

void LocalRemoteConfigSource::announceIfChanged(FileContents file, std::uint64_t read)
{
    std::expected<void, AnyError> announcement;
    std::vector<UpdateListener> listeners;
    {
        const std::lock_guard lock(m_mutex);
        // The folder also changes when other files in it do; only a new content of this file counts.
        if (!takeRead(read) || (m_lastSeen && *m_lastSeen == file.fingerprint)) {
            return;
        }
        m_lastSeen = std::move(file.fingerprint);
        if (file.values) {
            m_fetched = std::move(*file.values);
        } else {
            announcement = std::unexpected(fetchFailure(file.values.error()));
        }
        for (const auto& [registration, listener] : m_listeners) {
            listeners.push_back(listener);
        }
    }
    for (auto& listener : listeners) {
        Dispatch::onMain([listener, announcement] { listener(announcement); });
    }
}
