#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The local backend's storage: uploaded and generated pictures under `<home>/LocalBackend/storage/`,
// addressed by file: URLs. A file found in the folder's place is moved aside, and temporary files that an
// earlier process left are removed.
class LocalStorageFolder {
public:
    explicit LocalStorageFolder(QString folderPath = defaultPath());

    static QString defaultPath();
    const QString& path() const { return m_path; }

    // Whether `url` is a file: address that, after resolving links and "..", lies inside the folder.
    bool contains(const QUrl& url) const;
    // Stores `bytes` under `fileName` (one plain component), replacing an older file; the file's address.
    // A symbolic link in that place is refused, never written through.
    std::optional<QUrl> store(const QString& fileName, const QByteArray& bytes) const;
    QUrl urlFor(const QString& fileName) const;

private:
    QString m_path;
};
