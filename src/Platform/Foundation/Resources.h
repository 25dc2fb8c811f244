#pragma once

#include <QByteArray>
#include <QString>

// The files of Resources/, compiled into the program.
namespace Resources {

QString path(const QString& name);
QByteArray data(const QString& name);
// The resource as a file on disk, for readers that cannot open compiled-in resources (media decoders):
// copied once under <home>/Resources. Empty when there is no such resource or it cannot be copied.
QString localFile(const QString& name);

} // namespace Resources
