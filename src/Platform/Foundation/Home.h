#pragma once

#include <QString>

// Where the app keeps every file it writes: $CORVEL_HOME when set, else the platform's app-data folder.
namespace Home {

QString path();
// A folder under the home, created when missing.
QString folder(const QString& relativePath);
// The documents directory: generated pictures and videos.
QString documentsFolder();

} // namespace Home
