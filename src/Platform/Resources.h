#pragma once

#include <QByteArray>
#include <QString>

// The files of Resources/, compiled into the program.
namespace Resources {

QString path(const QString& name);
QByteArray data(const QString& name);

} // namespace Resources
