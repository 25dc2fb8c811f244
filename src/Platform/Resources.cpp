/*
 * Maps a name under Qt's ":/" resource root and reads it whole, or gives empty bytes when it
 * cannot be opened.
 */
#include "Platform/Resources.h"

#include <QFile>

namespace Resources {

QString path(const QString& name) {
    return QStringLiteral(":/") + name;
}

QByteArray data(const QString& name) {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Resources
