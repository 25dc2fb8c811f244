#include "Platform/Foundation/Home.h"

#include "Platform/Foundation/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace Home {

QString path()
{
    // The home and the folders above it are the user's choice and may be links: resolved once, so that
    // every file below is checked against where the home really is.
    static std::mutex mutex;
    static QString resolvedFor;
    static QString resolved;
    const QString configured = qEnvironmentVariable("CORVEL_HOME");
    const QString home =
        configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : configured;
    const std::lock_guard lock(mutex);
    if (resolved.isEmpty() || resolvedFor != home) {
        QDir().mkpath(home);
        const QString canonical = QFileInfo(home).canonicalFilePath();
        resolved = canonical.isEmpty() ? QDir(home).absolutePath() : canonical;
        resolvedFor = home;
    }
    return resolved;
}

QString folder(const QString& relativePath)
{
    return FileSystem::makeFolderUnder(path(), relativePath);
}

QString documentsFolder()
{
    return folder(QStringLiteral("Documents"));
}

} // namespace Home
