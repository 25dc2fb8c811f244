#include "Platform/Foundation/Home.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Logging/LogLibrary.h"

#include <QDir>
#include <QStandardPaths>

namespace Home {

QString path()
{
    const QString configured = qEnvironmentVariable("CORVEL_HOME");
    const QString home =
        configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : configured;
    QDir().mkpath(home);
    return QDir(home).absolutePath();
}

QString folder(const QString& relativePath)
{
    const QString folderPath = QDir(path()).filePath(relativePath);
    if (const QString aside = FileSystem::makeFolder(folderPath); !aside.isEmpty()) {
        Log::error(QStringLiteral("The folder %1 was a file; moved to %2, and the folder was made anew")
                       .arg(folderPath, aside));
    }
    return folderPath;
}

QString documentsFolder()
{
    return folder(QStringLiteral("Documents"));
}

} // namespace Home
