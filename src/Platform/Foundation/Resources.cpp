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
    // Each folder on the way is the home's own: one that is a link gives way, so the copy is never written
    // wherever it points.
    const QFileInfo relative(QStringLiteral("Resources/") + name);
    const QString copy = QDir(Home::folder(relative.path())).filePath(relative.fileName());
    // A copy left by an earlier build of other content is replaced.
    QFile existing(copy);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        return copy;
    }
    if (!FileSystem::writeAtomically(copy, bytes)) {
        return {};
    }
    return copy;
}

} // namespace Resources
