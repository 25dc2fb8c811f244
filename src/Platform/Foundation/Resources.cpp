#include "Platform/Foundation/Resources.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Resources {

QString path(const QString& name)
{
    return QStringLiteral(":/") + name;
}

QByteArray data(const QString& name)
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString localFile(const QString& name)
{
    const QByteArray bytes = data(name);
    if (bytes.isEmpty() || !FileSystem::isPlainFileName(QFileInfo(name).fileName())) {
        return {};
    }
    const QString copy = Home::folder(QStringLiteral("Resources")) + QLatin1Char('/') + name;
    // A copy left by an earlier build of other content is replaced.
    QFile existing(copy);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        return copy;
    }
    if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !FileSystem::writeAtomically(copy, bytes)) {
        return {};
    }
    return copy;
}

} // namespace Resources
