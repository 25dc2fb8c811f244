#pragma once

#include <QSizeF>
#include <QString>

// Numbers in log lines as the original platform prints them: the shortest text that reads back as the
// number, with ".0" on whole numbers ("1.0", "0.95", "520.0"); sizes as "(520.0, 260.0)".
namespace TextFormat {

QString real(double value);
QString size(const QSizeF& size);

} // namespace TextFormat
