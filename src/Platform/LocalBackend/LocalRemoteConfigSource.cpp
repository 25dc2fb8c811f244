#include "Platform/LocalBackend/LocalRemoteConfigSource.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Logging/LogLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

LocalRemoteConfigSource::LocalRemoteConfigSource(QString filePath)
    : m_filePath(std::move(filePath))
{
    m_lastSeenFile = readFile(m_filePath).bytes;
    // The watcher needs the main thread's event loop, whichever thread builds the platform set.
    if (auto* application = QCoreApplication::instance(); application != nullptr && !Dispatch::isMainThread()) {
        moveToThread(application->thread());
        QMetaObject::invokeMethod(this, &LocalRemoteConfigSource::startWatching, Qt::QueuedConnection);
    } else {
        startWatching();
    }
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

LocalRemoteConfigSource::FileContents LocalRemoteConfigSource::readFile(const QString& filePath)
{
    QFile file(filePath);
    if (!file.exists()) {
        return {std::nullopt, RemoteConfigValues{}};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, std::unexpected(QStringLiteral("%1: %2").arg(filePath, file.errorString()))};
    }
    // Read one byte past the limit, so a file that grows while it is read is refused too.
    QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes) {
        return {
            std::move(bytes),
            std::unexpected(
                QStringLiteral("%1: the file is larger than %2 MiB").arg(filePath).arg(maxFileBytes / (1024 * 1024)))};
    }
    auto values = parseRemoteConfigDocument(bytes);
    if (!values) {
        values = std::unexpected(QStringLiteral("%1: %2").arg(filePath, values.error()));
    }
    return {std::move(bytes), std::move(values)};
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
    Dispatch::onGlobal([self = QPointer(this), filePath = m_filePath, completion = std::move(completion)]() mutable {
        auto file = std::make_shared<FileContents>(readFile(filePath));
        Dispatch::onMain([self, file, completion = std::move(completion)] {
            if (!file->values) {
                completion(std::unexpected(fetchFailure(file->values.error())));
                return;
            }
            if (self) {
                const std::lock_guard lock(self->m_mutex);
                self->m_fetched = std::move(*file->values);
                self->m_lastSeenFile = std::move(file->bytes);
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
    FileContents file = readFile(m_filePath);
    std::expected<void, AnyError> announcement;
    std::vector<UpdateListener> listeners;
    {
        const std::lock_guard lock(m_mutex);
        // The folder also changes when other files in it do; only a new content of this file counts.
        if (file.bytes == m_lastSeenFile) {
            return;
        }
        m_lastSeenFile = file.bytes;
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
