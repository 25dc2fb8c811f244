#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSet>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

namespace FileSystem {

// A name that can be joined to a folder without leaving it: not empty, no separator, not "." or "..".
bool isPlainFileName(const QString& name);
// An identifier from the network that becomes part of a file name or document path.
bool isSafeIdentifier(const QString& identifier);

// The permissions a new file gets from the process's umask, as one that open(2) makes with 0666.
QFileDevice::Permissions newFilePermissions();

// Writes the whole file or leaves the old one in place; replaces an existing file. A symbolic link in that
// place is replaced by the file itself (and logged), never written through.
std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& bytes);

// Opens the file for appending, made when missing, and returns its descriptor, or -1 with errno telling why. A
// symbolic link in its place is replaced by a new file, never written through; `replacedLink` (when given)
// tells the caller, who reports it.
int openForAppending(const QString& path, bool* replacedLink = nullptr);
// Replaces a symbolic link at `path` by an empty file, for a writer that opens the path itself; whether there
// was one.
bool replaceLinkByFile(const QString& path);

enum class NewFileResult { written, alreadyExists, failed };
// Writes a temporary file beside `path`, then links it in place without ever replacing a file that is
// already there. The file gets newFilePermissions(). On failure, `error` (when given) receives the system's reason.
NewFileResult writeNewAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Gives a finished file written under another name in the same folder its final name as well, without ever
// replacing a file that is already there; the caller removes the other name.
NewFileResult placeNewFile(const QString& writtenPath, const QString& path);

// Renames a damaged file with a ".corrupt" suffix (numbered when taken) and returns the new path, or an
// empty text when the rename failed.
QString moveAside(const QString& path);

// Makes the folder and its parents when missing. A file or a symbolic link standing in its place is first
// moved aside (a link as the link itself), so nothing is lost and nothing is written where a link points:
// the path it was moved to, for the caller to report, else an empty text.
QString makeFolder(const QString& path);
// Makes each folder of `relativePath` under `base` as makeFolder does, logging what was moved aside, and
// returns the whole path. `base` itself, and what lies above it, may be links.
QString makeFolderUnder(const QString& base, const QString& relativePath);

// Whether `url` is a file: address that, after resolving links and "..", lies inside `folder`. A link that
// points nowhere is refused.
bool isInsideFolder(const QString& folder, const QUrl& url);

// The names of everything in `folder` that `QFileInfo::exists` would find there (a link only when what it
// points to exists), read in one pass over the folder; none when the folder cannot be read.
std::optional<QSet<QString>> existingNames(const QString& folder);

// Removes the temporary files ("<name>.XXXXXX.partial", "<name>.XXXXXX.tmp") that an earlier process was
// killed before finishing; files this process started since it began are left alone.
void removeLeftoverTemporaryFiles(const QString& folder);

} // namespace FileSystem
