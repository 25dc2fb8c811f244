/*
 * Turns JSON values into lines at the end of a file. The constructor clears a folder out of the
 * path, and each append then opens the file, writes one line and closes it again, so a file
 * removed between two appends is made anew.
 */
#include "Platform/Foundation/JsonLinesFile.h"

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Logging/LogLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

JsonLinesFile::JsonLinesFile(QString path)
    : m_path(std::move(path))
{
    // A folder in the file's place would drop every line for good.
    if (QFileInfo(m_path).isDir()) {
        const QString aside = FileSystem::moveAside(m_path);
        Log::error(QStringLiteral("%1 was a folder; moved to %2, and the file is made anew").arg(m_path, aside));
    }
}

void JsonLinesFile::append(const nlohmann::json& line)
{
    // An indent of -1 keeps the document on one line, and line breaks inside strings are escaped,
    // so the added "\n" is the only one. Invalid UTF-8 becomes a replacement character instead of
    // throwing.
    const QByteArray bytes =
        QByteArray::fromStdString(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    const std::lock_guard lock(m_mutex);
    bool replacedLink = false;
    const int descriptor = FileSystem::openForAppending(m_path, &replacedLink);
    if (replacedLink) {
        Log::error(QStringLiteral("%1 was a symbolic link; a file of its own took its place, and what it pointed to "
                                  "was left as it is")
                       .arg(m_path));
    }
    QFile file;
    if (descriptor >= 0 && file.open(descriptor, QIODevice::WriteOnly | QIODevice::Append, QFile::AutoCloseHandle) &&
        file.write(bytes) == bytes.size()) {
        return;
    }
    // QFile owns the descriptor only once its open succeeds; after a failed write it closes it
    // itself, and closing here too would be a second close.
    if (descriptor >= 0 && !file.isOpen()) {
        ::close(descriptor);
    }
    if (!m_reportedFailure) {
        m_reportedFailure = true;
        std::fprintf(stderr, "corvel: cannot append to %s\n", m_path.toUtf8().constData());
    }
}

nlohmann::json JsonLinesFile::entry(const char* kind)
{
    return {{"time", DateTime::secondsSince1970(DateTime::now())}, {"kind", kind}};
}
