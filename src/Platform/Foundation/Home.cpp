#include "Platform/Foundation/Home.h"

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
    QDir().mkpath(folderPath);
    return folderPath;
}

QString documentsFolder()
{
    return folder(QStringLiteral("Documents"));
}

} // namespace Home
